#include "formats/ansi_format.h"

#include "formats/cp437.h"

#include <array>
#include <cstring>

#include "formats/cells.h"

namespace jub {

namespace {

// The VGA's colour order (blue in bit 0) to ECMA-48's (red in bit 0).
constexpr std::array<char, 8> kAnsiColour = {'0', '4', '2', '6', '1', '5', '3', '7'};
constexpr std::size_t kSauceBytes = 128;

// Starts with a reset because bold and blink are only ever added here, so the last cell's would
// otherwise stay on. Attribute 1Eh (yellow on blue) gives ESC[0;1;33;44m.
std::string sgr(std::uint8_t attr) {
  std::string s = "\x1b[0;";
  if (attr & 0x08) s += "1;";
  if (attr & 0x80) s += "5;";
  s += '3';
  s += kAnsiColour[attr & 0x07];
  s += ";4";
  s += kAnsiColour[(attr >> 4) & 0x07];
  s += 'm';
  return s;
}

// Fills exactly width characters, cutting longer text; out must already reach at + width.
void put(std::string& out, std::size_t at, std::size_t width, const std::string& text, char pad) {
  for (std::size_t i = 0; i < width; ++i) out[at + i] = i < text.size() ? text[i] : pad;
}

// Low byte first: 4,000 (0FA0h) in two bytes is A0h, 0Fh. word() reads it back the same way.
void putWord(std::string& out, std::size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t word(std::span<const std::uint8_t> s, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(s[at + static_cast<std::size_t>(i)]) << (8 * i);
  return v;
}

std::string field(std::span<const std::uint8_t> s, std::size_t at, std::size_t width) {
  // Both kinds of padding are stripped, since sauceEnd pads the font with zeros and the other text
  // with blanks.
  std::string v(reinterpret_cast<const char*>(s.data() + at), width);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\0')) v.pop_back();
  return v;
}

}  // namespace

std::string cutAtWord(const std::string& text, std::size_t width) {
  if (text.size() <= width) return text;
  // Starting at the first character left out keeps a word that just fits: "one two three" cut to 7
  // finds the blank at index 7 and keeps "one two".
  std::size_t cut = width;
  while (cut > 0 && text[cut] != ' ') --cut;  // text[width] is the first character left out
  if (cut == 0) return text.substr(0, width);
  while (cut > 0 && text[cut - 1] == ' ') --cut;
  return text.substr(0, cut);
}

AnsiFile ansiOf(std::span<const std::uint8_t> bytes, const std::string& title, const SauceCredits& credits) {
  AnsiFile file;
  std::string& out = file.bytes;
  const CellRows cells(bytes);
  const int rows = cells.rows();
  int current = -1;
  for (int r = 0; r < rows; ++r) {
    const auto cell = [&](int col) { return cells.at(r, col); };
    int last = kColumns - 1;  // blanks on black at the end of a row are left out: they show as nothing
    while (last > 0 && (cell(last).code == 0x20 || cell(last).code == 0) && (cell(last).attribute & 0xF0) == 0) --last;
    // (A blank row keeps its first cell, so that readers count it, at the end of a file too.)
    for (int col = 0; col <= last; ++col) {
      const std::uint8_t attr = cell(col).attribute;
      if (attr != current) {
        out += sgr(attr);
        current = attr;
      }
      const std::uint8_t code = cell(col).code;
      if (!ansiCarries(code)) file.blanked.push_back({r, col, code});
      out += static_cast<char>(code == 0 || !ansiCarries(code) ? 0x20 : code);
    }
    if (last < kColumns - 1) out += "\r\n";
  }
  out += "\x1b[0m";
  // Letter spacing 9 pixels (bits 1-2: 10); the aspect ratio stretched, as the 4:3 display
  // shows the 720 x 400 cells (bits 3-4: 01); iCE colours off (bit 0): bit 7 blinks.
  out += sauceEnd(title, credits, static_cast<std::uint32_t>(out.size()), {1, 1, kColumns, static_cast<std::uint16_t>(rows), 0x0C, "IBM VGA"});
  return file;
}

std::string sauceTitleOf(const std::string& title) { return cutAtWord(cp437Approximately(title), 35); }

std::string sauceEnd(const std::string& title, const SauceCredits& credits, std::uint32_t contentSize, const SauceKind& kind) {
  std::string sauce(kSauceBytes, '\0');
  put(sauce, 0, 7, "SAUCE00", ' ');
  // SAUCE's fields are code page 437, as the cells are: a title's é is one byte there.
  put(sauce, 7, 35, sauceTitleOf(title), ' ');
  put(sauce, 42, 20, cp437Approximately(credits.author), ' ');
  put(sauce, 62, 20, cp437Approximately(credits.group), ' ');
  put(sauce, 82, 8, credits.date, ' ');
  putWord(sauce, 90, contentSize, 4);
  sauce[94] = static_cast<char>(kind.dataType);
  sauce[95] = static_cast<char>(kind.fileType);
  putWord(sauce, 96, kind.width, 2);
  putWord(sauce, 98, kind.lines, 2);
  sauce[105] = static_cast<char>(kind.flags);
  put(sauce, 106, 22, kind.font, '\0');
  return "\x1A" + sauce;
}

std::optional<Sauce> readSauce(std::span<const std::uint8_t> file) {
  // Checked before the subtraction below, which would wrap for a shorter file.
  if (file.size() < kSauceBytes) return std::nullopt;
  const auto s = file.subspan(file.size() - kSauceBytes);
  // The two version digits are compared too, so a record with another version counts as none. The
  // text fields are returned as code page 437 bytes, not as UTF-8.
  if (std::memcmp(s.data(), "SAUCE00", 7) != 0) return std::nullopt;
  Sauce out;
  out.title = field(s, 7, 35);
  out.author = field(s, 42, 20);
  out.group = field(s, 62, 20);
  out.date = field(s, 82, 8);
  out.fileSize = word(s, 90, 4);
  out.dataType = s[94];
  out.fileType = s[95];
  out.width = static_cast<std::uint16_t>(word(s, 96, 2));
  out.lines = static_cast<std::uint16_t>(word(s, 98, 2));
  out.flags = s[105];
  out.font = field(s, 106, 22);
  return out;
}

}  // namespace jub
