// Text cells as ANSI art: code page 437 bytes with ECMA-48 SGR colours (written only where the
// attribute changes), 80 columns, CR LF after a row that ends before column 80 (a full row
// wraps by itself; blanks on black that end a row are left out), bit 7 as blink; then EOF
// (1Ah) and a SAUCE record: title, width 80, the number of rows, font "IBM VGA", 9-pixel
// letter spacing, iCE colours off. A cell whose code the stream cannot carry (09h, 0Ah, 0Dh,
// 1Ah, 1Bh: viewers act on them) is written as a blank in its colours and listed; 00h is a
// blank anyway.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace jub {

// The SAUCE record's credits: author and group (20 characters each, UTF-8, written in code
// page 437), date as CCYYMMDD.
struct SauceCredits {
  std::string author, group, date;
};

struct AnsiFile {
  std::string bytes;
  struct Blanked {
    int row, column;  // from 0
    std::uint8_t code;
  };
  std::vector<Blanked> blanked;  // the cells written as blanks, row by row
};

// title (UTF-8): written in code page 437 (? for a character it lacks), cut at a word
// boundary to SAUCE's 35 characters.
AnsiFile ansiOf(std::span<const std::uint8_t> cells, const std::string& title, const SauceCredits& credits = {});

// What a SAUCE record says of the file it ends: its kind (SAUCE's data and file types), the
// text's width and rows, its flags and font.
struct SauceKind {
  std::uint8_t dataType = 1, fileType = 1;  // 1, 1: character, ANSi; 6, 0: XBin
  std::uint16_t width = 80, lines = 0;
  std::uint8_t flags = 0;
  std::string font;
};
// The end of a file of contentSize bytes: EOF (1Ah) and its SAUCE record, title and credits
// in code page 437 as ansiOf writes them.
std::string sauceEnd(const std::string& title, const SauceCredits& credits, std::uint32_t contentSize, const SauceKind& kind);

// Whether a code can stand in an ANSI file as the glyph it is.
constexpr bool ansiCarries(std::uint8_t code) {
  return code != 0x09 && code != 0x0A && code != 0x0D && code != 0x1A && code != 0x1B;
}

// The longest start of text that fits width characters and ends at a word (the whole text when
// it fits; its first width characters when its first word does not).
std::string cutAtWord(const std::string& text, std::size_t width);
// A SAUCE record's title for title (UTF-8): its code page 437 letters, cut at a word within 35.
std::string sauceTitleOf(const std::string& title);

struct Sauce {
  std::string title, author, group, date;
  std::uint32_t fileSize = 0;
  std::uint8_t dataType = 0, fileType = 0, flags = 0;
  std::uint16_t width = 0, lines = 0;
  std::string font;
};
// The SAUCE record at the end of a file; nothing when it has none.
std::optional<Sauce> readSauce(std::span<const std::uint8_t> file);

}  // namespace jub
