// A page of text cells being composed: rows of 80 cells, each a character and an attribute.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace jub::demo {

class TextPage {
 public:
  TextPage(int rows, std::uint8_t blankAttribute);

  int rows() const { return rows_; }
  void put(int row, int col, std::uint8_t ch, std::uint8_t attr);
  void text(int row, int col, std::string_view s, std::uint8_t attr);
  void centred(int row, int fromCol, int width, std::string_view s, std::uint8_t attr);
  void fill(int row, int fromCol, int count, std::uint8_t ch, std::uint8_t attr);
  // A double-line box from (top, left) to (bottom, right), inclusive.
  void box(int top, int left, int bottom, int right, std::uint8_t attr);
  const std::vector<std::uint8_t>& bytes() const { return cells_; }

 private:
  int rows_;
  std::vector<std::uint8_t> cells_;
};

// Splits text into lines of at most width characters at spaces.
std::vector<std::string> wrap(std::string_view text, int width);

}  // namespace jub::demo
