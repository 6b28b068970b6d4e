// The icon of the installed reader: the demo issue's title picture, its middle square of
// 480 x 480 in the colours the reader shows once it has faded in, averaged down to 256 x 256.
// usage: make_icon ISSUE OUT.png
#include <cstdio>

#include "container/catalogue.h"
#include "formats/png.h"
#include "host/issue_file.h"
#include "tools/export/block_files.h"

int main(int argc, char** argv) {
  using namespace jub;
  if (argc != 3) return std::fputs("usage: make_icon ISSUE OUT.png\n", stderr), 2;
  IssueBytes issue;
  if (auto problem = readIssueBytes(argv[1], issue)) return std::fprintf(stderr, "make_icon: %s\n", problem->c_str()), 1;
  const std::span<const std::uint8_t> bytes(issue.bytes);
  const auto pixels = bytes.subspan(kTitlePicture.pixelOffset, kPixelBytes);
  const auto colours = exporter::pictureColours(bytes.subspan(kTitlePicture.paletteOffset).first<768>(), exporter::PaletteRule::Shown);
  constexpr int kSide = 256, kSquare = 480, kLeft = (640 - kSquare) / 2;
  Frame icon{kSide, kSide, std::vector<std::uint32_t>(kSide * kSide)};
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // The source pixels this one covers, averaged per component (6-bit DAC values to 8 bits).
      unsigned sum[3] = {0, 0, 0}, n = 0;
      for (int sy = y * kSquare / kSide; sy < (y + 1) * kSquare / kSide; ++sy) {
        for (int sx = x * kSquare / kSide; sx < (x + 1) * kSquare / kSide; ++sx, ++n) {
          const std::size_t index = pixels[static_cast<std::size_t>(sy) * 640 + kLeft + sx];
          for (int c = 0; c < 3; ++c) sum[c] += colours[index * 3 + c] * 255u / 63u;
        }
      }
      icon.pixels[static_cast<std::size_t>(y) * kSide + x] = 0xFF000000u | (sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n);
    }
  }
  writePng(icon, argv[2]);
  return 0;
}
