// libFuzzer target: a picture's palette as it enters from the issue file (768 bytes; a
// shorter input is the start of one, a longer one brings pixels): checked as `jubtool verify`
// checks a palette, and turned into the colours the exporter writes by either rule.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "container/blocks.h"
#include "tools/export/block_files.h"
#include "tools/verify/verify_issue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jub;
  const std::span<const std::uint8_t> stored(data, std::min<std::size_t>(size, kPaletteBytes));
  VerifyReport report;
  checkPalette("palette", stored, report);
  const bool inRange = std::all_of(stored.begin(), stored.end(), [](std::uint8_t v) { return v <= 63; });
  if (report.ok() != inRange) __builtin_trap();

  Palette palette{};
  std::copy(stored.begin(), stored.end(), palette.begin());
  const auto shown = exporter::pictureColours(palette, exporter::PaletteRule::Shown);
  const auto kept = exporter::pictureColours(palette, exporter::PaletteRule::Stored);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    // The DAC keeps six bits of each value; the last fade-in level never brightens one.
    if (kept[i] != (palette[i] & 0x3F) || shown[i] > kept[i]) __builtin_trap();
  }
  return 0;
}
