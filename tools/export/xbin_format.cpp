#include <array>

#include "container/blocks.h"
#include "platform/font8x16.h"
#include "platform/vga_attribute.h"
#include "platform/vga_dac.h"
#include "tools/export/block_files.h"

namespace jub::exporter {

namespace {

constexpr std::uint8_t kXbinHasPalette = 0x01;
constexpr std::uint8_t kXbinHasFont = 0x02;
constexpr std::uint8_t kFontHeight = 16;

void putWord(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

}  // namespace

std::string xbinOf(std::span<const std::uint8_t> cells, const std::string& title, const SauceCredits& credits) {
  const std::size_t rows = cells.size() / kRowBytes;
  std::string out = "XBIN\x1A";
  putWord(out, kColumns);
  putWord(out, static_cast<unsigned>(rows));
  out += static_cast<char>(kFontHeight);
  out += static_cast<char>(kXbinHasPalette | kXbinHasFont);  // uncompressed; bit 7 blinks
  // The 16 text colours as 6-bit DAC values, as the reader shows them after a fade-in.
  const auto& dac = textDac().entries();
  for (int c = 0; c < 16; ++c) {
    const std::size_t at = static_cast<std::size_t>(kMode3AttributePalette[static_cast<std::size_t>(c)]) * 3;
    for (int k = 0; k < 3; ++k) out += static_cast<char>(dac[at + static_cast<std::size_t>(k)] & 0x3F);
  }
  out.append(reinterpret_cast<const char*>(kFont8x16.data()), kFont8x16.size());
  out.append(reinterpret_cast<const char*>(cells.data()), rows * kRowBytes);
  // SAUCE's XBin: its own header says the rest (the width and rows again, for readers of SAUCE).
  out += sauceEnd(title, credits, static_cast<std::uint32_t>(out.size()), {6, 0, kColumns, static_cast<std::uint16_t>(rows), 0, ""});
  return out;
}

}  // namespace jub::exporter
