// The places of an issue: one name for every block a reader can have on screen, and the way
// the reader gets there. The name is the block's stem, from its place in the menu tree:
//   picture-title, picture-issue, 00-introduction, menu-main, 99-closing (the start items);
//   below MainMenu, entry k of a menu is NN-slug (a document), picture-NN-slug (a picture) or
//   the folder NN-slug of a sub-menu, whose own screen is NN-slug/menu-slug.
// The slug comes from the label on the entry's bar as the menu screen shows it (entry-NN where
// the bar's row holds none), so the table is made from the catalogue and the issue's menu
// screens. A document's place may carry a line, the text line at the top of the view counted
// from 1 as a text editor counts them: "02-reviews/03-sixteen-inks@120".
// The exporter, the web edition, jub and jubtool play all use this one table.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "container/blocks.h"
#include "container/catalogue.h"
#include "program/screens/document_viewer.h"

namespace jub {

struct Place {
  enum class Kind { Document, MenuScreen, Picture };
  // How the program sequence reaches the block: which start item, or the menu tree (then
  // `entries` holds the entry chosen at each menu level from MainMenu down), or leaving the
  // main menu (the closing document played by itself, when no menu entry opens it).
  enum class Stage { TitlePicture, IssuePicture, Introduction, Menus, LeavingMenus };

  Kind kind = Kind::Document;
  std::string stem;
  std::string role;                   // the catalogue's name for it
  std::vector<std::string> menuPath;  // the menus from MainMenu down to the one it is an entry of
  int entry = 0;                      // its entry number there; 0 for start items and the main menu
  std::string label;                  // the label on its bar, where it has one
  std::string title;                  // a document's heading, a menu screen's title
  std::uint32_t offset = 0;           // the block (a picture: its pixels)
  std::uint32_t length = 0;
  std::uint32_t paletteOffset = 0;    // pictures only
  std::string parent;                 // the stem of the menu screen it is reached from ("" for start items)
  // Menu screens: each entry's label and the stem it opens.
  struct Link {
    std::string label;
    std::string target;
  };
  std::vector<Link> links;
  MenuLayout bars{};  // menu screens: where the entries' bars stand on the screen
  Stage stage = Stage::Menus;
  std::vector<int> entries;

  // A document's lines of 80 cells; 0 for other blocks.
  int lines() const { return kind == Kind::Document ? static_cast<int>(length / kRowBytes) : 0; }
  // What a person calls it: a document's heading, else its label, else its stem.
  const std::string& displayName() const;
  // What its page in the HTML edition and its chapter in a video are called: its title (a
  // menu's too), else its label, else the catalogue's name for it.
  const std::string& pageTitle() const;
};

// Every block of the issue once, in reading order. issue: the file's bytes; a block that lies
// past their end reads as blank (no label, no title), never outside them.
std::vector<Place> placesOf(std::span<const std::uint8_t> issue);

// The table made from an issue that is still arriving (the web edition reads it before the
// rest of the file): here says which of the file's bytes have come. The table reads every
// menu screen whole and each document from its top down to its heading; missing lists what
// of that has not come yet, in reading order, and while it holds anything the table is not the
// issue's (fetch those bytes and make it again). A document's search for its heading stops at
// the first row not here and asks for kHeadingAskRows rows from there, or as many as are here.
struct ByteRange {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  bool operator==(const ByteRange&) const = default;
};
using BytesHere = std::function<bool(std::uint32_t offset, std::uint32_t length)>;
struct PlacesSoFar {
  std::vector<Place> places;
  std::vector<ByteRange> missing;
};
inline constexpr int kHeadingAskRows = 8;
PlacesSoFar placesOf(std::span<const std::uint8_t> issue, const BytesHere& here);

// The readers of the issue's cells that the table is made with; any cells are safe to read.
// The first row from fromRow on that holds a letter or digit, as plain ASCII (other codes as
// blanks), trimmed: a document's heading (from row 3, below its frame) or a screen's title.
std::string headingOf(std::span<const std::uint8_t> cells, int fromRow);
// The label on entry k's bar of a menu screen, the same way; "" where the screen holds none.
std::string barLabelOf(std::span<const std::uint8_t> screen, const MenuLayout& bars, int k);
// A label's lower-case words joined by hyphens, its leading number ("3.") left out: the name
// a place takes from its label (at most 48 characters, letters, digits and inner hyphens).
// Latin letters lose their accents ("Grüße aus Köln" is grusse-aus-koln); other characters
// part words as blanks do.
std::string slugOf(const std::string& label);
// The ASCII letters, in lower case, a Latin letter of code page 437 is written with in a name
// (é: e, ß: ss, Æ: ae); nullptr for any other character.
const char* asciiOfLetter(char32_t c);

// A place as people write it: a stem, optionally "@LINE".
struct PlaceName {
  std::string stem;
  int line = 0;  // 0: none (the document's top)
  std::string text() const { return line > 0 ? stem + "@" + std::to_string(line) : stem; }
  bool operator==(const PlaceName&) const = default;
};

// The name split into its stem and line; nothing when the line is not a number from 1.
std::optional<PlaceName> parsePlaceName(std::string_view text);

// The place of that stem, or null.
const Place* findPlace(std::span<const Place> places, std::string_view stem);
// The place whose block (for a picture: pixels or palette) begins at offset, or null.
const Place* placeAtOffset(std::span<const Place> places, std::uint32_t offset);

// Checks a name against the table: nothing when it names a place of the issue, else one
// sentence for the reader. A line past a document's last line is no place of it; a line past
// the last line that can reach the top of the view is one (it opens the last view).
std::optional<std::string> checkPlace(std::span<const Place> places, std::string_view text);

// The sentence the web page shows for a name that is no place, as it starts at the beginning.
std::string unknownPlaceSentence(std::string_view text);

// The highest line that can stand at the top of a document's view of `lines` lines (from 1):
// the viewer's own (lastTopLineIndex), counted as people count lines.
inline constexpr int lastTopLine(int lines) { return lastTopLineIndex(lines) + 1 > 1 ? lastTopLineIndex(lines) + 1 : 1; }

}  // namespace jub
