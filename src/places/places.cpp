/*
 * Builds the table of places in an issue and looks places up in it. placesOf lists the opening
 * pictures and the introduction, lets Walker go down the menu tree, and ends with the closing
 * document. Titles and stems come from text in the issue's cells, but offsets and the tree come
 * from constants and menu(), so one pass reaches every menu even where bytes are absent; the
 * ranges it lacked come back in missing. The lookups return pointers into the caller's table.
 */
#include "places/places.h"

#include "formats/cells.h"
#include "formats/cp437.h"
#include "platform/ascii.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <cstdio>

namespace jub {

namespace {

// Pads to two digits, so that stems sort in entry order up to 99: 7 gives 07, 12 stays 12.
std::string twoDigits(int n) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", n);
  return digits;
}

}  // namespace

// The ASCII letters a Latin letter of code page 437 is written with in a name (é: e, ß: ss,
// Æ: ae); nullptr for any other character, which parts words as a blank does.
const char* asciiOfLetter(char32_t c) {
  static constexpr struct {
    char32_t letter;
    const char* ascii;
  } kLetters[] = {
      {U'Ç', "c"}, {U'ü', "u"}, {U'é', "e"}, {U'â', "a"}, {U'ä', "a"}, {U'à', "a"}, {U'å', "a"}, {U'ç', "c"},
      {U'ê', "e"}, {U'ë', "e"}, {U'è', "e"}, {U'ï', "i"}, {U'î', "i"}, {U'ì', "i"}, {U'Ä', "a"}, {U'Å', "a"},
      {U'É', "e"}, {U'æ', "ae"}, {U'Æ', "ae"}, {U'ô', "o"}, {U'ö', "o"}, {U'ò', "o"}, {U'û', "u"}, {U'ù', "u"},
      {U'ÿ', "y"}, {U'Ö', "o"}, {U'Ü', "u"}, {U'ƒ', "f"}, {U'á', "a"}, {U'í', "i"}, {U'ó', "o"}, {U'ú', "u"},
      {U'ñ', "n"}, {U'Ñ', "n"}, {U'ß', "ss"},
  };
  for (const auto& l : kLetters) {
    if (l.letter == c) return l.ascii;
  }
  return nullptr;
}

// Drops the leading numbering, brings letters to lower-case ASCII and turns each inner run of
// other characters into one hyphen: "3. Café & Bar" gives cafe-bar. A label with nothing usable
// after the numbering, even "1984", gives an empty string, so the caller needs a name to fall back
// on.
std::string slugOf(const std::string& label) {
  std::string out;
  std::size_t i = 0;
  while (i < label.size() && (std::isdigit(static_cast<unsigned char>(label[i])) || label[i] == '.' || label[i] == ' ')) ++i;
  // A label is the UTF-8 of its cells; one that is not (never made so here) names nothing.
  const std::u32string codes = codePointsOf(std::string_view(label).substr(i)).value_or(U"\uFFFD");
  for (const char32_t c : codes) {
    if (out.size() >= 48) break;
    const char* latin = c < 0x80 ? nullptr : asciiOfLetter(c);
    if (c < 0x80 && std::isalnum(static_cast<unsigned char>(c))) {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (latin != nullptr) {
      out += latin;
    } else if (!out.empty() && out.back() != '-') {
      out += '-';
    }
  }
  // One letter can add two characters: 47 and an ß make 49, cut back to 48 here.
  if (out.size() > 48) out.resize(48);
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

namespace {

// The cells of a block as far as the issue holds them: a short file gives fewer (or none).
std::span<const std::uint8_t> blockOf(std::span<const std::uint8_t> issue, std::uint32_t offset, std::uint32_t length) {
  // Without this test the subtraction below would wrap round for an offset past the end, and
  // subspan would get an offset out of its range.
  if (offset >= issue.size()) return {};
  return issue.subspan(offset, std::min<std::size_t>(length, issue.size() - offset));
}

}  // namespace

// The words of the first row, from fromRow on, that holds a letter or digit; rows of blanks or
// frame lines are passed over. A negative fromRow counts as 0, and no such row gives an empty
// string.
std::string headingOf(std::span<const std::uint8_t> cells, int fromRow) {
  const CellRows rows(cells);
  for (int r = std::max(0, fromRow); r < rows.rows(); ++r) {
    for (int c = 0; c < kColumns; ++c) {
      if (std::isalnum(rows.at(r, c).code) != 0) return wordsOf(rows, r);
    }
  }
  return "";
}

// Reads barWidth cells from the bar's corner only, so other text in the same row stays out of the
// label.
std::string barLabelOf(std::span<const std::uint8_t> screen, const MenuLayout& bars, int k) {
  const ScreenCell bar = barCell(bars, k);
  return wordsOf(CellRows(screen), bar.row, bar.column, bars.barWidth);
}

namespace {

// The state of one pass: places grows in table order while missing gathers the ranges that here
// reported absent. here is held by reference and must outlive the pass.
struct Walker {
  std::span<const std::uint8_t> issue;
  const BytesHere& here;  // empty: every byte is here
  std::vector<Place> places;
  std::vector<ByteRange> missing;

  // A screen is read for its title and again for each bar, so equal ranges are kept once; ranges
  // that merely overlap both stay.
  void miss(ByteRange r) {
    if (std::find(missing.begin(), missing.end(), r) == missing.end()) missing.push_back(r);
  }

  // A screen not here is asked for but still read as it stands, so that the walk can go on; a
  // title or label taken from it is provisional until a pass finds the bytes here.
  std::span<const std::uint8_t> screen(std::uint32_t offset) {
    if (here && !here(offset, kScreenBytes)) miss({offset, kScreenBytes});
    return blockOf(issue, offset, kScreenBytes);
  }

  // A document's heading, searched for in the rows here from its top only: a row not here
  // ends the search and is asked for, with as many rows again as came before it (at least
  // kHeadingAskRows), so a document with no words near its top takes a few rounds, not one
  // for every kHeadingAskRows rows.
  std::string heading(std::uint32_t offset, std::uint32_t length, int fromRow) {
    const std::span<const std::uint8_t> block = blockOf(issue, offset, length);
    if (!here) return headingOf(block, fromRow);
    for (std::uint32_t at = 0, row = 0; at < block.size(); at += kRowBytes, ++row) {
      const std::uint32_t rowBytes = std::min<std::uint32_t>(kRowBytes, length - at);
      // Tested before fromRow is looked at, so an absent row above fromRow ends the search too.
      if (!here(offset + at, rowBytes)) {
        // With kHeadingAskRows below 100 and row 100 absent, the range covers rows 100 to 199, cut
        // at the document's end.
        miss({offset + at, std::min<std::uint32_t>(std::max<std::uint32_t>(kHeadingAskRows, row) * kRowBytes, length - at)});
        return "";
      }
      // The row alone: headingOf's first row with a letter or digit, the rows above having none.
      if (static_cast<int>(row) >= fromRow) {
        // The subspan starts at this row, hence 0: passing fromRow would skip past it.
        if (std::string found = headingOf(block.subspan(at, std::min<std::size_t>(rowBytes, block.size() - at)), 0); !found.empty()) return found;
      }
    }
    return "";
  }

  std::string barLabel(const MenuLayout& l, int k) { return barLabelOf(screen(l.screenOffset), l, k); }

  // Returns a reference into places that holds only until the next push_back; walk sets entry and
  // label through it before going down into the submenu.
  Place& screenPlace(MenuId id, const std::string& stem, const std::vector<std::string>& path, const std::string& parent,
                     const std::vector<int>& entries) {
    const Menu& m = menu(id);
    Place p;
    p.kind = Place::Kind::MenuScreen;
    p.stem = stem;
    p.role = std::string(m.name) + " screen";
    p.menuPath = path;
    p.offset = m.layout.screenOffset;
    p.length = kScreenBytes;
    p.bars = m.layout;
    p.title = headingOf(screen(p.offset), 0);
    p.parent = parent;
    p.entries = entries;
    places.push_back(p);
    return places.back();
  }

  // Appends the places of one menu depth first, so a submenu's places follow its screen directly.
  // The menu's own screen must be the last place at the call. Each route is the parent's plus the
  // entry's number: entry 2 of a submenu opened by entry 3 of the main menu has entries {3, 2}.
  void walk(MenuId id, const std::string& folder, std::vector<std::string> path, const std::string& screenStem,
            const std::vector<int>& entries) {
    const Menu& m = menu(id);
    path.push_back(std::string(m.name));
    std::vector<Place::Link> links;
    // An index, since the push_backs below may move the elements and leave a reference dangling.
    const std::size_t screenIndex = places.size() - 1;
    for (int k = 1; k <= m.layout.entryCount; ++k) {
      const MenuEntry& e = m.entries[static_cast<std::size_t>(k - 1)];
      const std::string label = barLabel(m.layout, k);
      // Entry 5 with an empty slug is named entry-05, which makes a document's stem 05-entry-05.
      const std::string name = slugOf(label).empty() ? "entry-" + twoDigits(k) : slugOf(label);
      const std::string prefix = folder.empty() ? "" : folder + "/";
      std::vector<int> route = entries;
      route.push_back(k);
      Place p;
      p.menuPath = path;
      p.entry = k;
      p.label = label;
      p.role = std::string(m.name) + " entry " + std::to_string(k);
      p.parent = screenStem;
      p.entries = route;
      switch (e.kind) {
        case MenuEntry::Kind::SubMenu: {
          // Entry 2 of the main menu with the slug games gives the folder 02-games and the screen
          // 02-games/menu-games; the stems below it start with 02-games/.
          const std::string sub = prefix + twoDigits(k) + "-" + name;
          const std::string subScreen = sub + "/menu-" + name;
          Place& s = screenPlace(e.subMenu, subScreen, path, screenStem, route);
          s.entry = k;
          s.label = label;
          links.push_back({label, subScreen});
          walk(e.subMenu, sub, path, subScreen, route);
          // The screen, its link and the places under it are already added; the lines after the
          // switch would add the unused p as well.
          continue;
        }
        case MenuEntry::Kind::Document:
          if (e.document == kClosingDocument) {  // one block, two uses: it is 99-closing
            // Linked but not added: placesOf adds this place once, after the walk, however many
            // entries open it.
            links.push_back({label, "99-closing"});
            if (closingRoute.empty()) closingRoute = route;
            continue;
          }
          p.kind = Place::Kind::Document;
          p.stem = prefix + twoDigits(k) + "-" + name;
          p.offset = e.document.documentOffset;
          p.length = e.document.documentLength;
          p.title = heading(p.offset, p.length, 3);
          break;
        case MenuEntry::Kind::Picture:
          p.kind = Place::Kind::Picture;
          p.stem = prefix + "picture-" + twoDigits(k) + "-" + name;
          p.offset = e.picture.pixelOffset;
          p.length = kPixelBytes;
          p.paletteOffset = e.picture.paletteOffset;
          p.title = label;
          break;
      }
      links.push_back({label, p.stem});
      places.push_back(std::move(p));
    }
    places[screenIndex].links = std::move(links);
  }

  std::vector<int> closingRoute;  // the first menu entry that opens the closing document
};

Place startPicture(const std::string& stem, const char* role, const char* title, PictureRef pic, Place::Stage stage) {
  Place p;
  p.kind = Place::Kind::Picture;
  p.stem = stem;
  p.role = role;
  p.title = title;
  p.offset = pic.pixelOffset;
  p.length = kPixelBytes;
  p.paletteOffset = pic.paletteOffset;
  p.stage = stage;
  return p;
}

// Unlike startPicture, this leaves kind at Place's own default, so a change of that default
// changes these places.
Place startDocument(Walker& w, const std::string& stem, const char* role, DocumentRef d, int headingFrom,
                    Place::Stage stage) {
  Place p;
  p.stem = stem;
  p.role = role;
  p.offset = d.documentOffset;
  p.length = d.documentLength;
  p.title = w.heading(p.offset, p.length, headingFrom);
  p.stage = stage;
  return p;
}

}  // namespace

// A document goes by its heading first, a menu screen or picture by the bar that opens it, then by
// its title. The reference points into this Place and lasts no longer than it.
const std::string& Place::displayName() const {
  if (!title.empty() && kind == Kind::Document) return title;
  if (!label.empty()) return label;
  if (!title.empty()) return title;
  return stem;
}

// The title wins for each kind here, and the last resort is role, where displayName falls back on
// the stem.
const std::string& Place::pageTitle() const {
  if (!title.empty()) return title;
  if (!label.empty()) return label;
  return role;
}

std::vector<Place> placesOf(std::span<const std::uint8_t> issue) { return placesOf(issue, BytesHere()).places; }

PlacesSoFar placesOf(std::span<const std::uint8_t> issue, const BytesHere& here) {
  Walker w{issue, here, {}, {}, {}};
  w.places.push_back(startPicture("picture-title", "TitlePicture", "Title picture", kTitlePicture, Place::Stage::TitlePicture));
  w.places.push_back(startPicture("picture-issue", "IssuePicture", "Issue picture", kIssuePicture, Place::Stage::IssuePicture));
  w.places.push_back(startDocument(w, "00-introduction", "IntroductionDocument", kIntroductionDocument, 3,
                                   Place::Stage::Introduction));
  // Has to come right before walk, which takes the last place as the screen its links belong to.
  w.screenPlace(MenuId::MainMenu, "menu-main", {}, "", {});
  w.walk(MenuId::MainMenu, "", {}, "menu-main", {});
  // Built after the walk, as closingRoute is known only then. If no menu entry opens the document,
  // it keeps the stage LeavingMenus and an empty route.
  Place closing = startDocument(w, "99-closing", "ClosingDocument", kClosingDocument, 0, Place::Stage::LeavingMenus);
  // Read where a menu entry opens it, so that the reader can scroll it and go back.
  if (!w.closingRoute.empty()) {
    closing.stage = Place::Stage::Menus;
    closing.entries = w.closingRoute;
  }
  w.places.push_back(closing);
  return {std::move(w.places), std::move(w.missing)};
}

std::optional<PlaceName> parsePlaceName(std::string_view text) {
  const auto at = text.find('@');
  PlaceName name{std::string(text.substr(0, at)), 0};
  if (at == std::string_view::npos) return name;
  const std::string_view digits = text.substr(at + 1);
  // On overflow from_chars leaves the value alone but still moves end past the digits, so
  // 99999999999x is refused below while 99999999999 passes.
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), name.line);
  // A line of any number of digits is a line: one past every document's end.
  if (ec == std::errc::result_out_of_range) name.line = std::numeric_limits<int>::max(), ec = std::errc();
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || name.line < 1) return std::nullopt;
  return name;
}

// Stems must match exactly, letter case included. The pointer aims into the caller's table and is
// good only as long as that is; null means no match.
const Place* findPlace(std::span<const Place> places, std::string_view stem) {
  for (const Place& p : places) {
    if (p.stem == stem) return &p;
  }
  return nullptr;
}

// A picture answers to the start of its pixels or of its palette, since either may be the block
// last read. Only a start matches: an offset further inside a block does not find it.
const Place* placeAtOffset(std::span<const Place> places, std::uint32_t offset) {
  for (const Place& p : places) {
    if (p.offset == offset || (p.kind == Place::Kind::Picture && p.paletteOffset == offset)) return &p;
  }
  return nullptr;
}

// Null means that the place, and the line if one is given, can be used; otherwise the string is a
// sentence for the reader.
std::optional<std::string> checkPlace(std::span<const Place> places, std::string_view text) {
  const auto name = parsePlaceName(text);
  const Place* place = name ? findPlace(places, name->stem) : nullptr;
  if (place == nullptr) return "No place named " + printable(text) + " in this issue.";
  if (name->line == 0) return std::nullopt;
  if (place->kind != Place::Kind::Document) return place->stem + " is no document: it has no lines.";
  // A number too big for an int arrives as the int maximum and fails here; the sentence quotes
  // text because that maximum is not what was typed.
  if (name->line > place->lines()) {
    return place->stem + " has " + std::to_string(place->lines()) + " lines: there is no line " +
           std::string(text.substr(text.find('@') + 1)) + " in it.";  // the digits as given
  }
  return std::nullopt;
}

std::string unknownPlaceSentence(std::string_view text) {
  return "No place named " + printable(text) + " in this issue; starting at the beginning.";
}

}  // namespace jub
