/*
 * Wraps a sentence to the columns that fit between the margins, fills a band at the foot of a
 * copied frame and sets the glyphs dot by dot. The wrapping bounds each line's length, so the
 * drawing loops need no check at the right edge.
 */
#include "host/sdl/notice.h"

#include <algorithm>
#include <vector>

#include "platform/font8x16.h"

namespace jub {

namespace {

constexpr int kGlyph = 8, kLine = 16, kMargin = 8;

// The sentence in lines of at most columns characters, broken at blanks where it can be.
std::vector<std::string> wrapped(const std::string& sentence, std::size_t columns) {
  std::vector<std::string> lines;
  std::string rest = sentence;
  while (!rest.empty()) {
    // The search includes index columns itself, so a word ending right at the edge stays: "hello
    // world again" breaks after "world" at 11 columns, after "hello" at 10.
    std::size_t cut = rest.size() <= columns ? rest.size() : rest.rfind(' ', columns);
    // A word too long for the line is cut hard; columns must be at least 1 for the loop to
    // advance.
    if (cut == std::string::npos || cut == 0) cut = std::min(columns, rest.size());
    lines.push_back(rest.substr(0, cut));
    rest = rest.substr(std::min(rest.size(), cut + (cut < rest.size() && rest[cut] == ' ' ? 1 : 0)));
  }
  return lines;
}

}  // namespace

Frame withNotice(const Frame& frame, const std::string& sentence) {
  Frame out = frame;
  // The smallest frame accepted, 24 x 32, leaves one column and one line.
  if (frame.width < kGlyph + 2 * kMargin || frame.height < kLine + 2 * kMargin) return out;
  const auto columns = static_cast<std::size_t>((frame.width - 2 * kMargin) / kGlyph);
  const std::vector<std::string> lines = wrapped(sentence, columns);
  const int bandHeight = std::min(frame.height, static_cast<int>(lines.size()) * kLine + 2 * kMargin);
  const int top = frame.height - bandHeight;
  for (int y = top; y < frame.height; ++y) {
    std::fill_n(out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * frame.width, frame.width, kNoticePaper);
  }
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const int y0 = top + kMargin + static_cast<int>(l) * kLine;
    // Lines that do not fit whole are dropped: at height 40 the band starts at 0 and only two
    // lines are drawn.
    if (y0 + kLine > frame.height) break;
    for (std::size_t i = 0; i < lines[l].size(); ++i) {
      const auto byte = static_cast<unsigned char>(lines[l][i]);
      const unsigned char ch = byte >= 0x20 && byte < 0x7F ? byte : '?';
      const int x0 = kMargin + static_cast<int>(i) * kGlyph;
      for (int scan = 0; scan < kLine; ++scan) {
        const unsigned bits = kFont8x16[static_cast<std::size_t>(ch) * kLine + static_cast<std::size_t>(scan)];
        for (int dot = 0; dot < kGlyph; ++dot) {
          // Bit 7 is the leftmost dot; clear bits leave the paper colour.
          if ((bits >> (7 - dot)) & 1u) out.pixels[static_cast<std::size_t>(y0 + scan) * frame.width + x0 + dot] = kNoticeInk;
        }
      }
    }
  }
  return out;
}

}  // namespace jub
