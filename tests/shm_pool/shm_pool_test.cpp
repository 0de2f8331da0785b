// A frame is drawn only into a buffer the compositor has released: a busy
// buffer keeps, to the last pixel, what it held when it was committed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "shm_buffer.h"

namespace {

using wayland::FramePool;
using wayland::NextFrame;
using wayland::Picture;
using wayland::PixelBox;
using wayland::ShmBuffer;

constexpr int Width = 8;
constexpr int Height = 4;

class ShmPoolTest : public ::testing::Test {
protected:
  ShmPoolTest() { EXPECT_TRUE(wayland::ResizePicture(picture, Width, Height)); }
  ~ShmPoolTest() override { wayland::FreePool(pool); }

  // One pixel drawn, and the box it damaged.
  PixelBox Draw(int x, int y, std::uint32_t pixel) {
    picture.pixels.get()[static_cast<std::size_t>(y) * picture.width + x] =
        pixel;
    return {x, y, x + 1, y + 1};
  }

  static std::vector<std::uint32_t> Contents(const std::uint32_t *pixels,
                                             int width, int height) {
    return std::vector<std::uint32_t>(
        pixels, pixels + static_cast<std::size_t>(width) *
                             static_cast<std::size_t>(height));
  }
  static std::vector<std::uint32_t> Contents(const ShmBuffer &buffer) {
    return Contents(buffer.data, buffer.width, buffer.height);
  }
  std::vector<std::uint32_t> Drawn() const {
    return Contents(picture.pixels.get(), picture.width, picture.height);
  }

  Picture picture;
  FramePool pool;
};

TEST_F(ShmPoolTest, ABusyBufferIsNeverDrawnInto) {
  ShmBuffer *first = NextFrame(pool, picture, Draw(1, 1, 0xAA0000));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->busy);
  EXPECT_EQ(Contents(*first), Drawn());
  const std::vector<std::uint32_t> committed = Contents(*first);

  ShmBuffer *second = NextFrame(pool, picture, Draw(6, 2, 0x00BB00));
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(Contents(*second), Drawn());
  EXPECT_EQ(Contents(*first), committed) << "a busy buffer was written";

  const std::vector<std::uint32_t> alsoCommitted = Contents(*second);
  EXPECT_EQ(NextFrame(pool, picture, Draw(3, 0, 0x0000CC)), nullptr)
      << "a frame went into a buffer the compositor still reads";
  EXPECT_EQ(Contents(*first), committed) << "a busy buffer was written";
  EXPECT_EQ(Contents(*second), alsoCommitted) << "a busy buffer was written";
}

// What was drawn while the buffer was busy reaches it once it is released,
// the damage of the frames it missed included.
TEST_F(ShmPoolTest, AReleasedBufferCatchesUpWithEveryChange) {
  ShmBuffer *first = NextFrame(pool, picture, Draw(0, 0, 0x111111));
  ShmBuffer *second = NextFrame(pool, picture, Draw(7, 3, 0x222222));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const PixelBox missed = Draw(4, 1, 0x333333);
  EXPECT_EQ(NextFrame(pool, picture, missed), nullptr);

  wayland::ReleaseBuffer(*first);
  ShmBuffer *again = NextFrame(pool, picture, PixelBox());
  EXPECT_EQ(again, first);
  EXPECT_EQ(Contents(*first), Drawn());
}

// A picture resized keeps the busy buffer of the old size as it is; the
// released one is made again at the new size.
TEST_F(ShmPoolTest, OnlyAReleasedBufferIsMadeAgainAtANewSize) {
  ShmBuffer *first = NextFrame(pool, picture, Draw(2, 2, 0x444444));
  ASSERT_NE(first, nullptr);
  const std::vector<std::uint32_t> committed = Contents(*first);
  const std::uint32_t *memory = first->data;

  ASSERT_TRUE(wayland::ResizePicture(picture, Width * 2, Height * 2));
  ShmBuffer *resized =
      NextFrame(pool, picture, PixelBox{0, 0, Width * 2, Height * 2});
  ASSERT_NE(resized, nullptr);
  EXPECT_NE(resized, first);
  EXPECT_EQ(resized->width, Width * 2);
  EXPECT_EQ(Contents(*resized), Drawn());
  EXPECT_EQ(first->data, memory);
  EXPECT_EQ(Contents(*first), committed) << "a busy buffer was written";
}

} // namespace
