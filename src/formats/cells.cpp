/*
 * Turns a stretch of one row into UTF-8, either as it is drawn or reduced to its words; a row
 * outside the view gives an empty string.
 */
#include "formats/cells.h"

#include "formats/cp437.h"

namespace jub {

std::string rowText(const CellRows& cells, int row, int fromColumn, int columns) {
  return utf8OfCells(cells.run(row, fromColumn, columns));
}

std::string wordsOf(const CellRows& cells, int row, int fromColumn, int columns) {
  const auto run = cells.run(row, fromColumn, columns);
  std::string words;
  std::size_t end = 0;  // past the last word's last byte
  for (std::size_t i = 0; i + 1 < run.size(); i += kCellBytes) {
    if (isDecoration(run[i])) {
      // Decoration before the first word is dropped; what follows the last word is cut off by the
      // resize to end.
      if (!words.empty()) words += ' ';
      continue;
    }
    appendUtf8(words, unicodeForCp437(run[i]));
    end = words.size();
  }
  words.resize(end);
  return words;
}

}  // namespace jub
