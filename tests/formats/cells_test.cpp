/*
 * Builds rows of character and attribute bytes in memory and checks how CellRows cuts runs from
 * them and how wordsOf and rowText turn code page 437 into UTF-8. Both text functions drop the
 * blanks that pad a row, but wordsOf also drops frames and shading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/cells.h"

namespace jub {
namespace {

// Rows of cells from code page 437 strings, one a row, padded with blanks; attribute 07h.
std::vector<std::uint8_t> cellsOf(const std::vector<std::string>& rows) {
  std::vector<std::uint8_t> bytes;
  for (const std::string& row : rows) {
    // Each row comes out at exactly kColumns cells: a longer string is cut, a shorter one filled
    // up, so that rows stay aligned.
    for (int c = 0; c < kColumns; ++c) {
      bytes.push_back(c < static_cast<int>(row.size()) ? static_cast<std::uint8_t>(row[static_cast<std::size_t>(c)]) : 0x20);
      bytes.push_back(0x07);
    }
  }
  return bytes;
}

TEST(CellsTest, ARunIsClippedToItsRow) {
  const auto bytes = cellsOf({"first row", "second row"});
  const CellRows cells(bytes);
  EXPECT_EQ(cells.rows(), 2);
  EXPECT_EQ(cells.at(1, 0).code, 's');
  EXPECT_EQ(cells.at(1, 0).attribute, 0x07);
  // Columns 75 to 84 are asked for and 75 to 79 exist, which leaves 5 cells; below, -3 to 1 leaves
  // columns 0 and 1.
  EXPECT_EQ(cells.run(0, 75, 10).size(), 5u * kCellBytes) << "no cell of the next row";
  EXPECT_EQ(cells.run(0, -3, 5).size(), 2u * kCellBytes);
  EXPECT_TRUE(cells.run(2).empty()) << "no row past the last";
  EXPECT_EQ(CellRows(std::span(bytes).first(kRowBytes + 10)).rows(), 1) << "a row cut short is no row";
}

TEST(CellsTest, WordsKeepEveryLetterAndDropTheFrame) {
  struct Case {
    std::string row;
    int from, columns;
    const char* words;
  };
  // Literals are split after \xE1 and \x9F because the e that follows would be read as another hex
  // digit. In the last case columns 6 to 10 hold "of a " and the end is trimmed; blanks between
  // words stay.
  const Case cases[] = {
      // Gr\x81\xE1e aus K\x94ln: Caf\x82 \x8Erger, inside a double frame with shading.
      {"\xBA\xB0\xB0 Gr\x81\xE1" "e aus K\x94ln: Caf\x82 \x8Erger \xB0\xB0\xBA", 0, kColumns,
       "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln: Caf\xC3\xA9 \xC3\x84rger"},
      {"  two  blanks  ", 0, kColumns, "two  blanks"},
      {"\x10 a bullet \x11", 0, kColumns, "a bullet"},   // control glyphs are decoration
      {"\xFE\xFE\xFE\xCD\xCD", 0, kColumns, ""},
      {"Label of a bar", 6, 5, "of a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const auto bytes = cellsOf({c.row});
    EXPECT_EQ(wordsOf(CellRows(bytes), 0, c.from, c.columns), c.words);
  }
}

TEST(CellsTest, RowTextIsTheRowAsUnicodeFrameIncluded) {
  const auto bytes = cellsOf({"\xC9\xCD Caf\x82 \xCD\xBB"});
  EXPECT_EQ(rowText(CellRows(bytes), 0), "\xE2\x95\x94\xE2\x95\x90 Caf\xC3\xA9 \xE2\x95\x90\xE2\x95\x97");
  // Row 1 is past the end and gives empty text rather than an error.
  EXPECT_EQ(rowText(CellRows(bytes), 1), "");
}

}  // namespace
}  // namespace jub
