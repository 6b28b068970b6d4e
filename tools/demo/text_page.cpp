/*
 * Composes text screens in memory as pairs of a character and an attribute byte. The constructor
 * blanks the page, and every later drawing call ends in put, which checks the bounds cell by cell,
 * so a string running past column 79 throws after its first cells are already written. wrap works
 * on plain strings, apart from any page.
 */
#include "tools/demo/text_page.h"

#include <sstream>
#include <stdexcept>

#include "container/blocks.h"

namespace jub::demo {

TextPage::TextPage(int rows, std::uint8_t blankAttribute) : rows_(rows), cells_(static_cast<std::size_t>(rows) * kRowBytes) {
  for (std::size_t i = 0; i < cells_.size(); i += 2) {
    cells_[i] = 0x20;
    cells_[i + 1] = blankAttribute;
  }
}

void TextPage::put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
  if (row < 0 || row >= rows_ || col < 0 || col >= 80) throw std::out_of_range("cell outside the page");
  cells_[static_cast<std::size_t>(row) * kRowBytes + col * 2] = ch;
  cells_[static_cast<std::size_t>(row) * kRowBytes + col * 2 + 1] = attr;
}

void TextPage::text(int row, int col, std::string_view s, std::uint8_t attr) {
  for (std::size_t i = 0; i < s.size(); ++i) put(row, col + static_cast<int>(i), static_cast<std::uint8_t>(s[i]), attr);
}

void TextPage::centred(int row, int fromCol, int width, std::string_view s, std::uint8_t attr) {
  text(row, fromCol + (width - static_cast<int>(s.size())) / 2, s, attr);
}

void TextPage::fill(int row, int fromCol, int count, std::uint8_t ch, std::uint8_t attr) {
  for (int i = 0; i < count; ++i) put(row, fromCol + i, ch, attr);
}

void TextPage::box(int top, int left, int bottom, int right, std::uint8_t attr) {
  put(top, left, 0xC9, attr);
  put(top, right, 0xBB, attr);
  put(bottom, left, 0xC8, attr);
  put(bottom, right, 0xBC, attr);
  fill(top, left + 1, right - left - 1, 0xCD, attr);
  fill(bottom, left + 1, right - left - 1, 0xCD, attr);
  for (int r = top + 1; r < bottom; ++r) {
    put(r, left, 0xBA, attr);
    put(r, right, 0xBA, attr);
  }
}

// Words are read with >>, so runs of blanks and line breaks collapse to one blank, and empty text
// gives no lines.
std::vector<std::string> wrap(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::istringstream words{std::string(text)};
  std::string line;
  for (std::string word; words >> word;) {
    // The 1 is the joining blank: at width 10, words of 4 and 5 characters make exactly 10 and
    // stay together.
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace jub::demo
