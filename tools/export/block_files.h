// The files of one block that draw it as the reader does, one function a format (the text,
// ANSI and prose formats are in formats/). cells: a block of text cells (a document or a menu
// screen); each returns the file's bytes or writes it.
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
#include "formats/ansi_format.h"
#include "formats/prose_format.h"
#include "formats/text_format.h"
#include "places/places.h"
#include "platform/frame.h"
#include "platform/vga_dac.h"

namespace jub::exporter {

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

// A block's first screen, small: a document's first 25 rows, a menu as it opens, a picture,
// every fifth dot across and down (nearest, so the colours stay the screen's own).
Frame thumbnailOf(std::span<const std::uint8_t> issue, const Place& place, PaletteRule rule);

// The issue's icon: its title picture's middle square of 480 x 480 in the colours the reader
// shows once it has faded in, averaged down to side x side (above 480, enlarged by nearest pixels).
Frame titleIcon(std::span<const std::uint8_t> issue, int side);

// A menu screen as the reader shows it when it first opens: its first entry's bar highlighted.
Frame menuImageOf(std::span<const std::uint8_t> cells, const MenuLayout& bars);
// Text colour c (0 to 15) as 0xFFRRGGBB, as the reader shows it after a fade-in.
std::uint32_t textColour(int c);
// The DAC as a text screen leaves it after its fade-in.
const VgaDac& textDac();

// The cells as XBin: 80 columns, every cell's code and attribute exactly, with the 16 text
// colours (6-bit, as the reader shows them) and the adapter's 8 x 16 font embedded, not
// compressed; attribute bit 7 blinks; then a SAUCE record with title and credits as the ANSI
// file's.
std::string xbinOf(std::span<const std::uint8_t> cells, const std::string& title, const SauceCredits& credits = {});

}  // namespace jub::exporter
