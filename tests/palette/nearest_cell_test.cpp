// A full colormap gives the cell nearest the colour asked for, nearness
// weighed as the eye sees it: green counts most, blue less, red least.
#include <gtest/gtest.h>

#include <vector>

#include "named_case.h"
#include "nearest_cell.h"

namespace {

XColor Colour(unsigned short red, unsigned short green, unsigned short blue) {
  XColor colour = {};
  colour.red = red;
  colour.green = green;
  colour.blue = blue;
  return colour;
}

struct NearestCase : support::NamedCase {
  std::vector<XColor> cells;
  XColor wanted;
  std::size_t nearest;
};

class NearestCellTest : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestCellTest, ChoosesTheNearestCell) {
  const NearestCase &row = GetParam();
  EXPECT_EQ(x11::NearestCell(row.cells.data(), row.cells.size(), row.wanted),
            row.nearest);
}

const XColor Black = Colour(0, 0, 0);
const XColor White = Colour(0xFFFF, 0xFFFF, 0xFFFF);

INSTANTIATE_TEST_SUITE_P(
    Cells, NearestCellTest,
    ::testing::Values(
        NearestCase{{"NoCellsGiveTheFirstIndex"}, {}, White, 0},
        NearestCase{{"AnExactCellWins"},
                    {Black, Colour(0x8000, 0x4000, 0x2000), White},
                    Colour(0x8000, 0x4000, 0x2000),
                    1},
        NearestCase{{"TheNearerOfTwo"},
                    {Black, White},
                    Colour(0xC000, 0xC000, 0xC000),
                    1},
        NearestCase{{"TheFirstOfEquallyNearOnes"},
                    {Colour(0x1000, 0, 0), Colour(0x1000, 0, 0)},
                    Black,
                    0},
        // Equal steps away in one channel: the one off in red is nearer than
        // the one off in blue, and that nearer than the one off in green.
        NearestCase{
            {"RedWeighsLessThanBlue"},
            {Colour(0x4000, 0x4000, 0x6000), Colour(0x6000, 0x4000, 0x4000)},
            Colour(0x4000, 0x4000, 0x4000),
            1},
        NearestCase{
            {"BlueWeighsLessThanGreen"},
            {Colour(0x4000, 0x6000, 0x4000), Colour(0x4000, 0x4000, 0x6000)},
            Colour(0x4000, 0x4000, 0x4000),
            1},
        // The full range of every channel at once stays in range.
        NearestCase{{"TheFarthestColoursDoNotOverflow"},
                    {White, Colour(0xFFFF, 0xFFFF, 0xFFFE)},
                    Black,
                    1}),
    support::CaseName());

} // namespace
