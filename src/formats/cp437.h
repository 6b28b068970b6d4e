// Code page 437 as Unicode: the glyphs the VGA font draws, 00h to 1Fh and 7Fh included
// (☺ ☻ ♥ … ⌂); 00h is a blank cell. The standard table of the code page for the rest.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace jub {

char32_t unicodeForCp437(std::uint8_t c);
void appendUtf8(std::string& out, char32_t c);
// Whether text is well-formed UTF-8 (no stray, overlong or surrogate sequences), as every
// page and file jub writes must be.
bool isUtf8(std::string_view text);
// The code points of well-formed UTF-8 text; nothing when it is not.
std::optional<std::u32string> codePointsOf(std::string_view text);
// Printable UTF-8 text in code page 437 (ASCII as itself, the rest by the table above from 80h
// on); nothing when a character has no code there (or the text is not UTF-8). Control
// characters are refused: their codes are glyphs on screen, not what a text file means.
std::optional<std::string> cp437OfUtf8(std::string_view text);
// The same, with ? for each character that has no code (and for every byte of text that is
// not UTF-8): for fields that must be written whatever they hold.
std::string cp437Approximately(std::string_view text);
// Text cells (code, attribute pairs) as UTF-8, without the blanks that end them.
std::string utf8OfCells(std::span<const std::uint8_t> cells);

}  // namespace jub
