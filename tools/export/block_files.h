// The files of one block, one function a format. cells: a block of text cells (a document or
// a menu screen); each returns the file's bytes or writes it.
//   text  UTF-8, one line a row, trailing blanks removed, LF line ends
//   ansi  CP437 bytes with ECMA-48 SGR colours (written only where the attribute changes),
//         80 columns, CR LF after a row that ends before column 80 (a full row wraps by
//         itself; blanks on black that end a row are left out), bit 7 as blink; then EOF (1Ah) and a SAUCE record: title, width 80, the
//         number of rows, font "IBM VGA", 9-pixel letter spacing, iCE colours off. A cell
//         whose code the stream cannot carry (09h, 0Ah, 0Dh, 1Ah, 1Bh: viewers act on them)
//         is written as a blank in its colours and listed; 00h is a blank anyway.
//   xbin  the cells exactly, with the reader's font and colours (xbinOf)
//   png   the reader's own renderer: 720 x 16 dots a row in the colours the reader shows once
//         its fade-in has ended; a picture as an indexed PNG with its palette
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "container/blocks.h"
#include "platform/frame.h"
#include "platform/vga_dac.h"

namespace jub::exporter {

std::string textOf(std::span<const std::uint8_t> cells);

// The SAUCE record's credits: author and group (20 characters each), date as CCYYMMDD.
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

// title: cut at a word boundary to SAUCE's 35 characters.
AnsiFile ansiOf(std::span<const std::uint8_t> cells, const std::string& title, const SauceCredits& credits = {});

// Whether a code can stand in an ANSI file as the glyph it is.
constexpr bool ansiCarries(std::uint8_t code) {
  return code != 0x09 && code != 0x0A && code != 0x0D && code != 0x1A && code != 0x1B;
}

// The longest start of text that fits width characters and ends at a word (the whole text when
// it fits; its first width characters when its first word does not).
std::string cutAtWord(const std::string& text, std::size_t width);

struct Sauce {
  std::string title, author, group, date;
  std::uint32_t fileSize = 0;
  std::uint8_t dataType = 0, fileType = 0, flags = 0;
  std::uint16_t width = 0, lines = 0;
  std::string font;
};
// The SAUCE record at the end of an ANSI file; nothing when it has none.
std::optional<Sauce> readSauce(std::span<const std::uint8_t> file);

// The cells drawn as the reader draws them, all rows one below the other.
Frame imageOf(std::span<const std::uint8_t> cells);
// A picture's palette by the exporter's one colour rule: as the reader shows it (each value at
// the last fade-in level, as documents and menus are drawn), or the values the file stores.
enum class PaletteRule { Shown, Stored };
std::array<std::uint8_t, 768> pictureColours(std::span<const std::uint8_t, 768> stored, PaletteRule rule);
// A picture of the issue, its pixels and palette where picture says, as an indexed PNG in the
// colours of rule.
void writePicturePng(std::span<const std::uint8_t> issue, const PictureRef& picture, PaletteRule rule,
                     const std::filesystem::path& path);

// A menu screen as the reader shows it when it first opens: its first entry's bar highlighted.
Frame menuImageOf(std::span<const std::uint8_t> cells, const MenuLayout& bars);
// Text colour c (0 to 15) as 0xFFRRGGBB, as the reader shows it after a fade-in.
std::uint32_t textColour(int c);
// The DAC as a text screen leaves it after its fade-in.
const VgaDac& textDac();

// The cells as XBin: 80 columns, every cell's code and attribute exactly, with the 16 text
// colours (6-bit, as the reader shows them) and the adapter's 8 x 16 font embedded, not
// compressed; attribute bit 7 blinks.
std::string xbinOf(std::span<const std::uint8_t> cells);

}  // namespace jub::exporter
