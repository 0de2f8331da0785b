// MessageBoxA over Wayland: an ordinary xdg_toplevel of a fixed size with
// the text and one OK button, drawn into a wl_shm buffer with the desktop's
// sans font, found by fontconfig and rendered by FreeType. It runs its own
// modal loop; input for other surfaces goes on to the core as usual.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <string>
#include <vector>

#include "wayland_driver.h"
#include "xdg-shell-client-protocol.h"

namespace wayland {

namespace {

// In surface units; drawn at the output's scale.
const int Margin = 16;
const int ButtonMinWidth = 80;
const int ButtonPadding = 8;
const int MinBoxWidth = 200;
// In surface units, so LoadFont multiplies it by the scale: at scale 2 FreeType is asked for 28
// pixels.
const int FontPixels = 14;

// Colours are 0xRRGGBB, matching the buffer's XRGB8888 pixels, whose top byte is ignored.
const std::uint32_t Foreground = 0x000000;
const std::uint32_t Background = 0xE5E5E5;
const std::uint32_t ButtonFace = 0xCCCCCC;

// The keysyms that dismiss the box, as on Win32: Return, the keypad's
// Enter, Space and Escape; F4 with Alt too.
const std::uint32_t KeyReturn = 0xFF0D;
const std::uint32_t KeyPadEnter = 0xFF8D;
const std::uint32_t KeySpace = 0x0020;
const std::uint32_t KeyEscape = 0xFF1B;
const std::uint32_t KeyF4 = 0xFFC1;

// A rectangle with its top left corner relative to the box; the right and bottom edges are
// exclusive.
struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

} // namespace

// Everything the box needs while it is open; freed in one place.
struct MessageBoxState {
  FT_Library fonts = nullptr;
  FT_Face face = nullptr; // null when no font could be had: no text then
  // Fixed before the font is loaded, since the glyph size, the layout and the buffer size all
  // depend on it.
  int scale = 1;
  int width = 0; // in surface units
  int height = 0;
  int lineHeight = 0; // in buffer pixels
  int ascent = 0;
  std::vector<std::string> lines;
  Area button;      // in surface units
  SurfaceRole role; // an ordinary toplevel
  // Its release listener and the role's listeners keep addresses inside this struct, so the struct
  // must stay where it is while the box is open.
  ShmBuffer buffer;
  bool mapped = false;
  // The last left press began on the button; a release counts only while this is set.
  bool buttonPressed = false;
  // Set by the key, button and close handlers; the modal loop in MessageBox ends on it.
  bool dismissed = false;
};

namespace {

// There is at least one line, even for an empty text, so the layout can count on one. "a\r\nb"
// gives "a" and "b", and a trailing newline adds an empty line. The text must not be null.
std::vector<std::string> SplitLines(const char *text) {
  std::vector<std::string> lines(1);
  for (const char *c = text; *c != '\0'; ++c) {
    if (*c == '\n') {
      lines.emplace_back();
    } else if (*c != '\r') {
      lines.back().push_back(*c);
    }
  }
  return lines;
}

// The file of the font fontconfig gives for "sans", at our size.
void LoadFont(MessageBoxState &box) {
  FcConfig *config = FcInitLoadConfigAndFonts();
  if (config == nullptr) {
    return;
  }
  FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>("sans"));
  // Both substitutions have to come before FcFontMatch, which expects a pattern already filled in
  // from the configuration and the defaults.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern *match = FcFontMatch(config, pattern, &result);
  FcChar8 *file = nullptr;
  int index = 0;
  if (match != nullptr &&
      FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      FT_Init_FreeType(&box.fonts) == 0) {
    // A font file may be a collection; this picks the face within it, and index stays 0 when the
    // match names none.
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // A width of 0 means the same as the height. If either call fails the face stays null, and the
    // box is still laid out and shown, only without text.
    if (FT_New_Face(box.fonts, reinterpret_cast<const char *>(file), index,
                    &box.face) != 0 ||
        FT_Set_Pixel_Sizes(box.face, 0,
                           static_cast<FT_UInt>(FontPixels * box.scale)) != 0) {
      box.face = nullptr;
    }
  }
  // The file name belongs to the match, so the match is destroyed only after FreeType has opened
  // the face.
  if (match != nullptr) {
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
}

// The bytes are Latin-1, as the program's ANSI text is.
unsigned CodeOf(char c) { return static_cast<unsigned char>(c); }

// How far the pair's kerning moves the second glyph, in buffer pixels.
long KerningBetween(const MessageBoxState &box, FT_UInt previous,
                    FT_UInt glyph) {
  // Index 0 stands for the start of a line as well as for a character the font lacks; neither is
  // kerned.
  if (previous == 0 || glyph == 0 || !FT_HAS_KERNING(box.face)) {
    return 0;
  }
  FT_Vector kerning = {};
  FT_Get_Kerning(box.face, previous, glyph, FT_KERNING_DEFAULT, &kerning);
  // FreeType gives 26.6 fixed point, 64 units to a pixel: a kerning of -128 moves the glyph 2
  // pixels left.
  return kerning.x >> 6;
}

// In buffer pixels.
int TextWidth(const MessageBoxState &box, const std::string &text) {
  if (box.face == nullptr) {
    return 0;
  }
  long width = 0;
  FT_UInt previous = 0;
  for (const char c : text) {
    const FT_UInt glyph = FT_Get_Char_Index(box.face, CodeOf(c));
    width += KerningBetween(box, previous, glyph);
    // A glyph that fails to load adds no width, just as DrawText does not advance over it, so the
    // measured and drawn widths stay in step.
    if (FT_Load_Glyph(box.face, glyph, FT_LOAD_DEFAULT) == 0) {
      width += box.face->glyph->advance.x >> 6;
    }
    previous = glyph;
  }
  return static_cast<int>(width);
}

// Needs the scale, the lines and the font in place. Font metrics are in buffer pixels while the
// box is measured in surface units, so each is rounded up on the way: at scale 2 a line of 33
// pixels takes 17 units, and text is never given less room than it needs.
void Layout(MessageBoxState &box) {
  if (box.face != nullptr) {
    box.lineHeight = static_cast<int>(box.face->size->metrics.height >> 6);
    box.ascent = static_cast<int>(box.face->size->metrics.ascender >> 6);
  } else {
    box.lineHeight = FontPixels * box.scale;
    box.ascent = box.lineHeight;
  }
  const int scale = box.scale;
  int textWidth = 0;
  for (const std::string &line : box.lines) {
    textWidth = std::max(textWidth, TextWidth(box, line));
  }
  const int lineHeight = (box.lineHeight + scale - 1) / scale;
  // With an "OK" 20 pixels wide at scale 1, 20 + 32 is 52, so the minimum of 80 wins.
  box.button.width =
      std::max(ButtonMinWidth,
               (TextWidth(box, "OK") + scale - 1) / scale + 4 * ButtonPadding);
  box.button.height = lineHeight + 2 * ButtonPadding;
  box.width =
      std::max({MinBoxWidth, (textWidth + scale - 1) / scale + 2 * Margin,
                box.button.width + 2 * Margin});
  const int textHeight = lineHeight * static_cast<int>(box.lines.size());
  // Two lines of 17 units give a button 33 high and a box of 16 + 34 + 16 + 33 + 16 = 115; the
  // button then starts at 115 - 16 - 33 = 66.
  box.height = Margin + textHeight + Margin + box.button.height + Margin;
  box.button.x = (box.width - box.button.width) / 2;
  box.button.y = box.height - Margin - box.button.height;
}

// Takes buffer pixels and cuts off what sticks out past the buffer's edges, so a caller need not
// clip a rectangle that partly overhangs.
void Fill(MessageBoxState &box, int x, int y, int width, int height,
          std::uint32_t color) {
  const ShmBuffer &buffer = box.buffer;
  const int left = std::max(0, x);
  const int top = std::max(0, y);
  const int right = std::min(buffer.width, x + width);
  const int bottom = std::min(buffer.height, y + height);
  for (int row = top; row < bottom; ++row) {
    std::fill(buffer.data + static_cast<std::size_t>(row) * buffer.width + left,
              buffer.data + static_cast<std::size_t>(row) * buffer.width +
                  right,
              color);
  }
}

// Coverage blends the text colour, black, over what is there.
void DrawGlyph(MessageBoxState &box, const FT_Bitmap &bitmap, int left,
               int top) {
  const ShmBuffer &buffer = box.buffer;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const int y = top + static_cast<int>(row);
    // Clipped pixel by pixel, because a glyph's bearings can put part of its bitmap outside the
    // buffer.
    if (y < 0 || y >= buffer.height) {
      continue;
    }
    for (unsigned column = 0; column < bitmap.width; ++column) {
      const int x = left + static_cast<int>(column);
      if (x < 0 || x >= buffer.width) {
        continue;
      }
      // The pitch is signed and may differ from the width, so the row is made a signed long before
      // the multiplication.
      const unsigned coverage =
          bitmap.buffer[static_cast<long>(row) * bitmap.pitch + column];
      std::uint32_t &pixel =
          buffer.data[static_cast<std::size_t>(y) * buffer.width + x];
      std::uint32_t blended = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        const unsigned channel = (pixel >> shift) & 0xFF;
        const unsigned ink = (Foreground >> shift) & 0xFF;
        // Adding 127 rounds to the nearest value. A background channel of 229 under coverage 128
        // becomes (229 * 127 + 127) / 255 = 114; coverage 0 leaves it at 229 and 255 gives the ink
        // alone.
        const unsigned mixed =
            (channel * (255 - coverage) + ink * coverage + 127) / 255;
        blended |= mixed << shift;
      }
      pixel = blended;
    }
  }
}

// `x` and `baseline` in buffer pixels.
void DrawText(MessageBoxState &box, int x, int baseline,
              const std::string &text) {
  if (box.face == nullptr) {
    return;
  }
  FT_UInt previous = 0;
  for (const char c : text) {
    const FT_UInt glyph = FT_Get_Char_Index(box.face, CodeOf(c));
    x += static_cast<int>(KerningBetween(box, previous, glyph));
    if (FT_Load_Glyph(box.face, glyph, FT_LOAD_RENDER) == 0) {
      const FT_GlyphSlot slot = box.face->glyph;
      // bitmap_top counts upwards from the baseline while buffer rows count downwards, hence the
      // subtraction.
      DrawGlyph(box, slot->bitmap, x + slot->bitmap_left,
                baseline - slot->bitmap_top);
      x += static_cast<int>(slot->advance.x >> 6);
    }
    previous = glyph;
  }
}

void DrawCentred(MessageBoxState &box, const Area &area,
                 const std::string &text) {
  const int scale = box.scale;
  // The area is scaled first and the centring done in buffer pixels, the unit TextWidth and
  // lineHeight are in, so the text can sit between two surface units.
  const int x =
      area.x * scale + (area.width * scale - TextWidth(box, text)) / 2;
  const int y =
      area.y * scale + (area.height * scale - box.lineHeight) / 2 + box.ascent;
  DrawText(box, x, y, text);
}

// Four strips lying inside the rectangle; they overlap at the corners, which does no harm with an
// opaque colour.
void DrawFrame(MessageBoxState &box, int x, int y, int width, int height,
               int thickness) {
  Fill(box, x, y, width, thickness, Foreground);
  Fill(box, x, y + height - thickness, width, thickness, Foreground);
  Fill(box, x, y, thickness, height, Foreground);
  Fill(box, x + width - thickness, y, thickness, height, Foreground);
}

// Works from back to front, because glyphs blend with the pixels already there: the background
// before the text, the button's face before its label. Layout and MakeBuffer must have run.
void Draw(MessageBoxState &box) {
  const int scale = box.scale;
  Fill(box, 0, 0, box.buffer.width, box.buffer.height, Background);
  int baseline = Margin * scale + box.ascent;
  for (const std::string &line : box.lines) {
    DrawText(box, (box.buffer.width - TextWidth(box, line)) / 2, baseline,
             line);
    baseline += box.lineHeight;
  }
  const Area &b = box.button;
  Fill(box, b.x * scale, b.y * scale, b.width * scale, b.height * scale,
       ButtonFace);
  // The double frame marks the default button, the one Return presses.
  DrawFrame(box, b.x * scale, b.y * scale, b.width * scale, b.height * scale,
            scale);
  // Inset by 2 units under a frame 1 unit thick, it leaves a gap of 1 unit between the two frames.
  DrawFrame(box, (b.x + 2) * scale, (b.y + 2) * scale, (b.width - 4) * scale,
            (b.height - 4) * scale, scale);
  DrawCentred(box, b, "OK");
}

void Show(MessageBoxState &box) {
  wl_surface *surface = box.role.surface;
  wl_surface_set_buffer_scale(surface, box.scale);
  wl_surface_attach(surface, box.buffer.buffer, 0, 0);
  // Damage is given in surface units, unlike the buffer's size, which is larger by the scale.
  wl_surface_damage(surface, 0, 0, box.width, box.height);
  wl_surface_commit(surface);
  box.mapped = true;
}

// The box keeps its own size whatever a configure asks; a floating window
// of a fixed size is what a compositor makes of it.
void BoxConfigured(void *owner, int, int) {
  MessageBoxState &box = *static_cast<MessageBoxState *>(owner);
  // xdg-shell allows a buffer only after the first configure is acknowledged, so the first one
  // maps the box. Later ones need no new frame, as neither size nor content changes.
  if (!box.mapped) {
    Show(box);
  }
}

// Only marks the box: this runs inside event dispatch, and MessageBox frees everything once its
// loop has ended.
void BoxClosed(void *owner) {
  static_cast<MessageBoxState *>(owner)->dismissed = true;
}

const RoleEvents BoxEvents = {
    .configured = BoxConfigured,
    .closed = BoxClosed,
};

// The buffer is made and drawn before the surface exists, so on failure there is no role to undo
// and the first configure finds a finished picture.
bool OpenBox(MessageBoxState &box, const char *caption) {
  if (!MakeBuffer(box.buffer, box.width * box.scale, box.height * box.scale)) {
    return false;
  }
  Draw(box);
  RoleSpec spec;
  spec.title = caption;
  // The surface gets no user data, since no Window record stands behind it.
  MakeRole(box.role, spec, BoxEvents, &box, nullptr);
  // An equal minimum and maximum tell the compositor that the box cannot be resized.
  xdg_toplevel_set_min_size(box.role.toplevel, box.width, box.height);
  xdg_toplevel_set_max_size(box.role.toplevel, box.width, box.height);
  // A commit without a buffer asks for the first configure, which leads to Show through
  // BoxConfigured.
  wl_surface_commit(box.role.surface);
  return true;
}

// Also works on a box that was opened only in part, as each step checks what exists. The surface
// goes before the buffer attached to it, and the face before the library that owns it.
void CloseBox(MessageBoxState &box) {
  ClearRole(box.role);
  FreeBuffer(box.buffer);
  if (box.face != nullptr) {
    FT_Done_Face(box.face);
  }
  if (box.fonts != nullptr) {
    FT_Done_FreeType(box.fonts);
  }
  // Sends the destroy requests now, so the box disappears even if the program does not return to
  // its event loop for a while.
  wl_display_flush(State.display);
}

// The far edges are exclusive: a button at x 60 and 80 wide takes 60 to 139.
bool InsideButton(const MessageBoxState &box) {
  const Area &b = box.button;
  const int x = State.pointerX;
  const int y = State.pointerY;
  return x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height;
}

} // namespace

bool IsMessageBoxSurface(wl_surface *surface) {
  return surface != nullptr && State.messageBox != nullptr &&
         State.messageBox->role.surface == surface;
}

void MessageBoxKey(std::uint32_t keysym, bool pressed) {
  if (!pressed || State.messageBox == nullptr) {
    return;
  }
  // F4 alone does nothing; the modifier is looked up only when the key is F4.
  const bool altF4 = keysym == KeyF4 && ModifierActive(XKB_MOD_NAME_ALT);
  if (keysym == KeyReturn || keysym == KeyPadEnter || keysym == KeySpace ||
      keysym == KeyEscape || altF4) {
    State.messageBox->dismissed = true;
  }
}

// OK is pressed by a left press and release both on it.
void MessageBoxButton(int button, bool pressed) {
  MessageBoxState *box = State.messageBox;
  if (box == nullptr || button != 1) {
    return;
  }
  // A press elsewhere followed by a release on the button does nothing, while dragging off the
  // button and back before releasing still counts. A release outside clears the flag.
  if (pressed) {
    box->buttonPressed = InsideButton(*box);
  } else if (box->buttonPressed && InsideButton(*box)) {
    box->dismissed = true;
  } else {
    box->buttonPressed = false;
  }
}

// Returns 0 when no box can be opened or one is open already, since State holds a single box;
// however the user dismisses it, the answer is IDOK.
int MessageBox(core::NativeWindow, const char *text, const char *caption,
               UINT) {
  if (State.display == nullptr || State.compositor == nullptr ||
      State.wmBase == nullptr || State.messageBox != nullptr) {
    return 0;
  }
  MessageBoxState box;
  const Output *output = PrimaryOutput();
  box.scale = output != nullptr ? output->scale : 1;
  box.lines = SplitLines(text);
  // The order matters: the font needs the scale, the layout needs the font and the lines, and
  // OpenBox needs the sizes from the layout.
  LoadFont(box);
  Layout(box);
  // Points at a local, so it is set before events can arrive for the box and cleared below before
  // the box is torn down; the input handlers never see a half-freed one.
  State.messageBox = &box;
  if (OpenBox(box, caption)) {
    while (!box.dismissed) {
      Wait(-1);
    }
  }
  State.messageBox = nullptr;
  CloseBox(box);
  return IDOK;
}

} // namespace wayland
