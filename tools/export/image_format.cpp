/*
 * Turns blocks of the issue into pictures. Text cells are drawn by the emulated VGA's text
 * renderer through one shared DAC, textDac(), which textColour() and the XBin palette also read,
 * so the formats agree on the 16 text colours. Picture blocks are bytes that index a palette of
 * their own, which pictureColours() brings to 6-bit values under the palette rule. Thumbnails are
 * made from the same full-size frames by keeping every fifth dot, and the icon by averaging the
 * title picture.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "container/blocks.h"
#include "container/catalogue.h"
#include "program/display/fader.h"
#include "formats/png.h"
#include "platform/text_mode.h"
#include "platform/renderer.h"
#include "platform/vga_attribute.h"
#include "program/screens/menu_screen.h"
#include "tools/export/block_files.h"

namespace jub::exporter {

namespace {

// The DAC as a text screen leaves it after its fade-in: the mode-3 colours at the last
// level a fade-in writes, 63 of 64.
VgaDac fadedInTextColours() {
  VgaDac bios;
  bios.loadTextColours(0, false);
  VgaDac dac;
  dac.writeWriteIndex(0);
  // The data port steps through red, green and blue and on to the next entry by itself, so the
  // single index write of 0 above serves the whole table.
  for (std::uint8_t v : bios.entries()) dac.writeData(fadedComponent(v, kLastFadeInLevel), 0, false);
  dac.beginFrame();
  return dac;
}

constexpr int kRowsAFrame = 25;
// A full screen is 25 rows of 16 lines, 400 lines high.
constexpr int kLinesARow = 16;

}  // namespace

const VgaDac& textDac() {
  // Built on the first call and kept, so callers may hold on to the reference.
  static const VgaDac dac = fadedInTextColours();
  return dac;
}

std::uint32_t textColour(int c) {
  const auto& e = textDac().entries();
  // A text colour is not a DAC index: the attribute palette maps it to a register, and a register
  // takes three bytes. Register 20, for example, starts at byte 60. The mask keeps c within the 16
  // colours.
  const int i = kMode3AttributePalette[static_cast<std::size_t>(c & 15)] * 3;
  return rgbFromDac(e[i], e[i + 1], e[i + 2]);
}

std::array<std::uint8_t, 768> pictureColours(std::span<const std::uint8_t, 768> stored, PaletteRule rule) {
  std::array<std::uint8_t, 768> out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    // A DAC component has six bits, so the top two bits of a stored byte are dropped under either
    // rule.
    const auto v = static_cast<std::uint8_t>(stored[i] & 0x3F);
    out[i] = rule == PaletteRule::Shown ? fadedComponent(v, kLastFadeInLevel) : v;
  }
  return out;
}

void writePicturePng(std::span<const std::uint8_t> issue, const PictureRef& picture, PaletteRule rule,
                     const std::filesystem::path& path) {
  // Both offsets must leave enough bytes before the issue's end, since subspan does not check
  // them.
  writeIndexedPng(issue.subspan(picture.pixelOffset, kPixelBytes), kPictureFrameWidth, kPictureFrameHeight,
                  pictureColours(issue.subspan(picture.paletteOffset).first<768>(), rule), path);
}

Frame menuImageOf(std::span<const std::uint8_t> cells, const MenuLayout& bars) {
  std::vector<std::uint8_t> shown(cells.begin(), cells.end());
  for (int c = 0; bars.entryCount > 0 && c < bars.barWidth; ++c) {
    // A cell is its character byte and then its attribute, hence two bytes a column and the 1
    // added: column 3 of the bar is byte 7 from its start.
    const std::size_t attribute = barCellOffset(bars, 1) + static_cast<std::size_t>(c) * 2 + 1;
    // A bar that runs past the end of the cells is highlighted only as far as they go.
    if (attribute < shown.size()) shown[attribute] = barAttribute(shown[attribute], kHighlightedBarBackground);
  }
  return imageOf(shown);
}

Frame imageOf(std::span<const std::uint8_t> cells) {
  const VgaDac& dac = textDac();
  // Bytes after the last whole row add no row to the picture.
  const int rows = static_cast<int>(cells.size() / kRowBytes);
  Frame out{kTextFrameWidth, rows * kLinesARow, {}};
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  Frame frame;
  // A screen at a time, each at the start of text memory: any number of rows, though text
  // memory holds 204.
  std::vector<std::uint8_t> memory(kTextMemoryBytes, 0);
  for (int top = 0; top < rows; top += kRowsAFrame) {
    const std::size_t from = cellOffset(top, 0);
    const std::size_t count = std::min<std::size_t>(kScreenBytes, cells.size() - from);
    std::fill(memory.begin(), memory.end(), 0);
    std::copy_n(cells.begin() + static_cast<std::ptrdiff_t>(from), count, memory.begin());
    TextScanout s;
    s.memory = memory;
    renderText(s, dac, frame);
    const int lines = std::min(kRowsAFrame, rows - top) * kLinesARow;
    std::copy_n(frame.pixels.begin(), static_cast<std::size_t>(lines) * kTextFrameWidth,
                out.pixels.begin() + static_cast<std::ptrdiff_t>(top) * kLinesARow * kTextFrameWidth);
  }
  return out;
}

Frame titleIcon(std::span<const std::uint8_t> issue, int side) {
  const auto pixels = issue.subspan(kTitlePicture.pixelOffset, kPixelBytes);
  const auto colours = pictureColours(issue.subspan(kTitlePicture.paletteOffset).first<768>(), PaletteRule::Shown);
  // The middle 480 columns of the picture, leaving out 80 on each side.
  constexpr int kSquare = 480, kLeft = (640 - kSquare) / 2;
  Frame icon{side, side, std::vector<std::uint32_t>(static_cast<std::size_t>(side) * side)};
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // The source pixels this one covers, averaged per component (6-bit DAC values to 8 bits).
      // (At least one: above 480 a source pixel covers several of these.)
      unsigned sum[3] = {0, 0, 0}, n = 0;
      // Boxes share their edges, so no source pixel is skipped or counted twice when shrinking. A
      // side of 32 averages 15 x 15 pixels; a side of 180 takes source rows 0 to 1, then 2 to 4.
      const int top = y * kSquare / side, left = x * kSquare / side;
      for (int sy = top; sy < std::max(top + 1, (y + 1) * kSquare / side); ++sy) {
        for (int sx = left; sx < std::max(left + 1, (x + 1) * kSquare / side); ++sx, ++n) {
          const std::size_t index = pixels[static_cast<std::size_t>(sy) * 640 + kLeft + sx];
          for (int c = 0; c < 3; ++c) sum[c] += colours[index * 3 + static_cast<std::size_t>(c)] * 255u / 63u;
        }
      }
      icon.pixels[static_cast<std::size_t>(y) * side + x] = 0xFF000000u | (sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n);
    }
  }
  return icon;
}

namespace {

constexpr int kThumbnailStep = 5;

Frame everyFifthDot(const Frame& frame) {
  // Rounded down, so that x and y times the step stay inside the frame.
  Frame small{frame.width / kThumbnailStep, frame.height / kThumbnailStep, {}};
  small.pixels.resize(static_cast<std::size_t>(small.width) * small.height);
  for (int y = 0; y < small.height; ++y) {
    for (int x = 0; x < small.width; ++x) small.pixels[static_cast<std::size_t>(y) * small.width + x] = frame.at(x * kThumbnailStep, y * kThumbnailStep);
  }
  return small;
}

}  // namespace

Frame thumbnailOf(std::span<const std::uint8_t> issue, const Place& place, PaletteRule rule) {
  const auto block = issue.subspan(place.offset, place.length);
  if (place.kind == Place::Kind::MenuScreen) return everyFifthDot(menuImageOf(block, place.bars));
  // A document is shown by its first screen; a shorter one by the rows it has, as first() may not
  // ask for more than the block holds.
  if (place.kind == Place::Kind::Document) return everyFifthDot(imageOf(block.first(std::min<std::size_t>(block.size(), 25 * kRowBytes))));
  const auto pixels = issue.subspan(place.offset, kPixelBytes);
  const auto colours = pictureColours(issue.subspan(place.paletteOffset).first<768>(), rule);
  Frame picture{kPictureFrameWidth, kPictureFrameHeight, std::vector<std::uint32_t>(pixels.size())};
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // The largest index, 255, reaches bytes 765 to 767, the last of the palette.
    const std::size_t c = pixels[i] * 3u;
    picture.pixels[i] = rgbFromDac(colours[c], colours[c + 1], colours[c + 2]);
  }
  return everyFifthDot(picture);
}

}  // namespace jub::exporter
