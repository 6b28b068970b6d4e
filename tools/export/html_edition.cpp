#include "tools/export/html_edition.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>

#include "app/version.h"
#include "container/blocks.h"
#include "platform/ascii.h"
#include "formats/png.h"
#include "formats/cells.h"
#include "formats/cp437.h"
#include "tools/export/export_error.h"
#include "tools/export/export_formats.h"
#include "tools/export/page_scripts.h"
#include "formats/json_string.h"
#include "tools/export/block_files.h"
#include "tools/export/checksum.h"
#include "tools/export/credits.h"
#include "tools/export/html_text.h"
#include "tools/export/reading_view.h"
#include "formats/prose_format.h"
#include "tools/export/web_font.h"

namespace jub::exporter {

namespace {

// The mask keeps the value to two digits, which with the closing zero fill the buffer: 7 gives 07.
std::string hex2(unsigned v) {
  char s[3];
  std::snprintf(s, sizeof s, "%02X", v & 0xFF);
  return s;
}

// The zeros in front matter, since a CSS colour needs all six digits: 0x55FF gives #0055FF.
std::string css(std::uint32_t rgb) {
  char s[8];
  std::snprintf(s, sizeof s, "#%06X", rgb & 0xFFFFFF);
  return s;
}

// The style sheet: what is made from the reader itself (the web font, the sixteen colours as
// custom properties), the edition's own rules (scripts/style.css), then a class an attribute.
std::string styleSheet() {
  std::string out = "@font-face { font-family: '" + std::string(kWebFontFamily) + "'; src: url(" + kWebFontFile + ") format('woff2'); }\n";
  out += ":root { --font: '" + std::string(kWebFontFamily) + "';";
  for (int c = 0; c < 16; ++c) out += " --c" + std::to_string(c) + ": " + css(textColour(c)) + ";";
  out += " }\n";
  out += kStyleSheet;
  for (unsigned a = 0; a < 256; ++a) {
    out += ".a" + hex2(a) + " { color: " + css(textColour(static_cast<int>(a & 15))) +
           "; background: " + css(textColour(static_cast<int>((a >> 4) & 7))) + ";" +
           ((a & 0x80) ? " animation: blink 0.46s step-end infinite;" : "") + " }\n";
  }
  // The pages keep the issue's own colours; a reader who asks for more contrast gets the dark
  // grey ink (a menu's hint, the faint rules) as the light grey of the text.
  out += "@media (prefers-contrast: more) {";
  for (unsigned b = 0; b < 16; ++b) out += std::string(b == 0 ? " " : ", ") + ".a" + hex2(b << 4 | 8);
  out += " { color: " + css(textColour(7)) + "; } }\n";
  return out;
}


// Where byte offset lies in text (UTF-8) as JavaScript counts a string: in UTF-16 code units.
std::size_t utf16Offset(const std::string& text, std::size_t offset) {
  // In "a▶b" the b lies at byte 4 but at unit 2, since ▶ takes three bytes and one unit. An offset
  // past the end gives the length of the whole text.
  std::size_t units = 0;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;  // a character's first byte; four bytes: a pair
  }
  return units;
}

// A menu screen's words, for the search: each row that holds any, its frame and shading as
// blanks (wordsOf), one paragraph a row.
std::vector<ProseParagraph> menuWords(std::span<const std::uint8_t> cells) {
  std::vector<ProseParagraph> out;
  const CellRows rows(cells);
  for (int r = 0; r < rows.rows(); ++r) {
    std::string words = wordsOf(rows, r);
    // A row is one paragraph with one mark: its text begins at offset 0 on line r + 1, which
    // matches the id L of that row on the menu's page.
    if (!words.empty()) out.push_back({std::move(words), {{0, r + 1}}});
  }
  return out;
}

// The reading text of every document and the words of every menu, for the search box: [stem, title, [[text, [[offset, line], ...]], ...]],
// each offset in the text's UTF-16 code units.
std::string proseData(const std::vector<ExportItem>& items, std::span<const std::uint8_t> issue) {
  // The result is a script that sets a global variable, so a plain script tag loads it, even on a
  // page opened straight from disk, where browsers refuse to fetch data files.
  std::string out = "var jubProse = [\n";
  for (const ExportItem& item : items) {
    if (item.kind == ExportItem::Kind::Picture) continue;
    out += "[" + jsonString(item.stem) + "," + jsonString(item.pageTitle()) + ",[";
    bool first = true;
    const auto block = issue.subspan(item.offset, item.length);
    const std::vector<ProseParagraph> paragraphs = item.kind == ExportItem::Kind::Document ? proseOf(block) : menuWords(block);
    for (const ProseParagraph& p : paragraphs) {
      // This is why the comma hangs on first and not on an index: with an empty paragraph at the
      // start, an index would put a comma before the first entry.
      if (p.text.empty()) continue;
      out += std::string(first ? "" : ",") + "[" + jsonString(p.text) + ",[";
      for (std::size_t k = 0; k < p.lines.size(); ++k) {
        out += (k ? "," : "") + std::string("[") + std::to_string(utf16Offset(p.text, p.lines[k].first)) + "," + std::to_string(p.lines[k].second) + "]";
      }
      out += "]]";
      first = false;
    }
    // The comma after the last item is harmless, as JavaScript adds no element for it.
    out += "]],\n";
  }
  return out + "];\n";
}

// Declared ahead because downloads() needs it before its definition.
std::string up(const std::string& stem);

// A SAUCE record's every field as the file holds it (code page 437 shown as its letters), with
// what its types and flags mean.
std::string sauceHtml(const Sauce& s) {
  const auto letters = [](const std::string& cp437) {
    std::string out;
    for (char c : cp437) appendUtf8(out, unicodeForCp437(static_cast<std::uint8_t>(c)));
    return out;
  };
  const auto field = [](const char* name, const std::string& value) {
    return "<dt>" + std::string(name) + "</dt><dd>" + escapeHtml(value) + "</dd>";
  };
  const std::string none = "none";
  const char* type = s.dataType == 1 && s.fileType == 1 ? "character, ANSi" : s.dataType == 6 ? "XBin" : "other";
  const int spacing = (s.flags >> 1) & 3, aspect = (s.flags >> 3) & 3;
  return "<dl>" + field("Title", s.title.empty() ? none : letters(s.title)) + field("Author", s.author.empty() ? none : letters(s.author)) +
         field("Group", s.group.empty() ? none : letters(s.group)) +
         field("Date", s.date.empty() ? "none (the issue gives no date; export --date sets one)" : s.date) +
         field("File size", withCommas(s.fileSize) + " bytes before the record") +
         field("Data and file type", std::to_string(s.dataType) + " and " + std::to_string(s.fileType) + ": " + type) +
         field("Width and lines (TInfo1, TInfo2)", std::to_string(s.width) + " characters, " + std::to_string(s.lines) + " lines") +
         field("Flags", std::to_string(s.flags) + ": iCE colours " + ((s.flags & 1) != 0 ? "on (bit 7 is bright background)" : "off (bit 7 blinks)") +
                            ", letter spacing " + (spacing == 2 ? "9 pixels" : spacing == 1 ? "8 pixels" : "not given") + ", aspect " +
                            (aspect == 1 ? "stretched (as a 4:3 display shows the cells)" : aspect == 2 ? "square pixels" : "not given")) +
         field("Font", s.font.empty() ? none : letters(s.font)) + "</dl>\n";
}

// The block's files in the other formats, as links to download them (html/'s own copies), and
// below them each file's size and SHA-256 with the SAUCE fields of the files that carry them
// (record: the SAUCE record of the block's ANSI, or else XBin, file, as written).
std::string downloads(const ExportItem& item, const std::set<std::string>& formats, const std::optional<Sauce>& record, FileSums& sums) {
  std::string links, files;
  bool sauce = false;
  for (const BlockFile& k : kBlockFiles) {
    if (!formats.contains(std::string(k.format))) continue;
    if (item.kind == ExportItem::Kind::Picture && !k.picturesToo) continue;
    if (k.documentsOnly && item.kind != ExportItem::Kind::Document) continue;
    const std::string path = std::string(k.folder) + "/" + item.stem + std::string(k.extension);
    const std::string href = up(item.stem) + "files/" + path;
    links += std::string(links.empty() ? "" : " · ") + "<a href=\"" + escapeHtml(href) + "\" download>" + std::string(k.linkText) + "</a>";
    sauce = sauce || k.folder == std::string_view("ansi") || k.folder == std::string_view("xbin");
    const FileSum& sum = sums.of(path);
    files += "<li><a href=\"" + escapeHtml(href) + "\" download>" + escapeHtml(path) + "</a>: " + withCommas(sum.size) +
             " bytes, SHA-256 <code>" + sum.sha256 + "</code></li>\n";
  }
  if (links.empty()) return "";
  std::string about = "<details class=\"files\"><summary>About these files</summary>\n";
  if (sauce && record) about += "<p>The ANSI and XBin files end in a SAUCE record; the ANSI file's holds:</p>\n" + sauceHtml(*record);
  return "<p class=\"downloads\">Download: " + links + "</p>\n" + about + "<ul>\n" + files + "</ul></details>\n";
}

std::string up(const std::string& stem) {
  std::string prefix;
  // One step up for each slash: news/03 gives ../ and index gives nothing.
  for (char c : stem) {
    if (c == '/') prefix += "../";
  }
  return prefix;
}

// The title and language are escaped here, but body and bodyClass go in as they stand, so callers
// hand over finished HTML. The scripts stand after the body, so the page's elements, and the
// search data the contents page loads in its body, are there when they run.
std::string page(const HtmlOptions& options, const std::string& stem, const std::string& title, const std::string& body,
                 const std::string& bodyClass = "") {
  const std::string root = up(stem);
  // The site and the stem are joined with nothing between them, so the site has to end in a slash.
  const std::string canonical = options.site.empty() ? "" : "<link rel=\"canonical\" href=\"" + escapeHtml(options.site + stem + ".html") + "\">\n";
  return "<!doctype html>\n<html lang=\"" + escapeHtml(options.lang) + "\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width\">\n<title>" + escapeHtml(title) +
         " — JUB</title>\n" + canonical + "<link rel=\"icon\" href=\"" + root + "favicon.png\">\n<link rel=\"stylesheet\" href=\"" + root +
         "style.css\">\n</head>\n<body" +
         (bodyClass.empty() ? "" : " class=\"" + bodyClass + "\"") + ">\n<main>\n" + body +
         "</main>\n<script src=\"" + root + "search.js\"></script>\n<script src=\"" + root + "keys.js\"></script>\n</body>\n</html>\n";
}


}  // namespace

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Buffered bytes may fail only when they are flushed, so the stream is closed before it is
  // tested; a full disk then throws and does not pass as a written file.
  out.close();
  if (!out) throw ExportError("cannot write " + path.string());
}

// Bars count rows and columns from 0, while the row ids count from 1. A bar's href is escaped
// here, so it comes in as plain text.
std::string cellsAsHtml(std::span<const std::uint8_t> cells, const std::vector<BarLink>& bars) {
  std::string out = "<pre class=\"screen\">";
  const CellRows screen(cells);
  const auto rows = static_cast<std::size_t>(screen.rows());
  for (std::size_t r = 0; r < rows; ++r) {
    out += "<span id=\"L" + std::to_string(r + 1) + "\"></span>";  // page.html#L12: line 12
    // -1 says that no span is open. Attributes run from 0 to 255, so the first cell of a row
    // differs and opens one.
    int current = -1;
    const BarLink* open = nullptr;
    // Each cell is a frame's (box drawing, shading) or a word's; a blank goes with the cell
    // before it (with the frame at a row's start). The frame's runs are hidden from screen
    // readers, which read the words in order.
    bool frame = true, currentFrame = true;
    for (std::size_t c = 0; c < kColumns; ++c) {
      const std::uint8_t code = screen.at(static_cast<int>(r), static_cast<int>(c)).code;
      // A blank keeps the state of the cell before it, so the spaces between two words stay in the
      // words' run and are read with them.
      if (!isBlank(code)) frame = isFrame(code);
      const auto bar = std::find_if(bars.begin(), bars.end(), [&](const BarLink& b) {
        return b.row == static_cast<int>(r) && b.column == static_cast<int>(c);
      });
      // Links may not nest in HTML, so a bar that begins inside an open one is passed over. The
      // running span is closed first, so that the link does not start within it.
      if (bar != bars.end() && open == nullptr) {
        if (current >= 0) out += "</span>";
        current = -1;
        out += "<a class=\"bar\" href=\"" + escapeHtml(bar->href) + "\"" +
               (bar->name.empty() ? "" : " aria-label=\"" + escapeHtml(bar->name) + "\"") + ">";
        open = &*bar;
      }
      const auto [ch, attr] = screen.at(static_cast<int>(r), static_cast<int>(c));
      // Neighbouring cells share a span as long as both colour and kind hold: a word next to a
      // frame in the same attribute still starts a new one, since only the frame is hidden from
      // screen readers.
      if (attr != current || frame != currentFrame) {
        if (current >= 0) out += "</span>";
        out += "<span class=\"a" + hex2(attr) + "\"" + (frame ? " aria-hidden=\"true\"" : "") + ">";
        current = attr;
        currentFrame = frame;
      }
      std::string glyph;
      appendUtf8(glyph, unicodeForCp437(ch));
      // Cells may hold <, > or &, which would otherwise be taken as markup.
      out += escapeHtml(glyph);
      // A bar at column 10 with width 5 closes after column 14, as 14 + 1 reaches 15. Setting
      // current to -1 then makes the next cell open a span of its own outside the link.
      if (open != nullptr && static_cast<int>(c) + 1 >= open->column + open->width) {
        out += "</span></a>";
        current = -1;
        open = nullptr;
      }
    }
    if (open != nullptr) out += "</span></a>";
    else out += "</span>";
    out += "\n";
  }
  return out + "</pre>\n";
}

bool isReaderAddress(const std::string& text) {
  const bool web = text.starts_with("http://") || text.starts_with("https://");
  // In UTF-8 these codes are C2 followed by 80 to 9F: U+0085 is C2 85 and is refused, while U+00A0
  // is C2 A0 and passes.
  const auto c1 = [&](std::size_t i) { return text[i] == '\xC2' && static_cast<unsigned char>(text[i + 1]) < 0xA0; };
  // Written as i + 1 < size so that an empty text ends the loop at once; size() - 1 would wrap
  // round to a huge number.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (c1(i)) return false;  // U+0080 to U+009F: control codes too
  }
  // A '#' is refused because backNav adds its own with the stem behind it. The cast keeps bytes
  // from 0x80 up from turning negative where char is signed, so letters beyond ASCII pass the last
  // test.
  return web && text.find('#') == std::string::npos && isUtf8(text) &&
         std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 0x20 && c != 0x7F; });
}

namespace {

// The credits given to the export as people read them (the fields given)...
std::string creditsShown(const SauceCredits& credits) {
  std::string shown;
  if (!credits.author.empty()) shown += "<dt>Author</dt><dd>" + escapeHtml(credits.author) + "</dd>";
  if (!credits.group.empty()) shown += "<dt>Group</dt><dd>" + escapeHtml(credits.group) + "</dd>";
  if (!credits.date.empty()) shown += "<dt>Date</dt><dd>" + dateShown(credits.date) + "</dd>";
  return shown;
}

// ...and for programs as index.json holds them: a JSON block, "</" written "<\/" so that no
// name can end it.
std::string creditsBlock(const SauceCredits& credits) {
  std::string json = creditsJson(credits);
  for (std::size_t at = json.find("</"); at != std::string::npos; at = json.find("</", at + 3)) json.replace(at, 2, "<\\/");
  return "<script type=\"application/json\" id=\"credits\">" + json + "</script>\n";
}

// What a curator keeps of an export: the credits, the issue file, its size and sum, and how it
// was made.
std::string aboutTheEdition(const HtmlOptions& options) {
  const HtmlOptions::Issue& issue = options.issue;
  std::string name = escapeHtml(issue.name);
  if (issue.included) name = "<a href=\"issue/" + escapeHtml(percentEncodedName(issue.name)) + "\" download>" + name + "</a>";
  return "<section class=\"about\" aria-label=\"About this edition\"><h2>About this edition</h2>\n<dl>" + creditsShown(options.credits) +
         "<dt>The issue file</dt><dd>" + name + ", " + withCommas(issue.size) + " bytes, SHA-256 <code>" + issue.sha256 + "</code></dd>"
         "<dt>Exported by</dt><dd>jubtool " + escapeHtml(kVersion) + " (" + escapeHtml(kCommit) + ")</dd>"
         "<dt>With</dt><dd><code>" + escapeHtml(options.exportedWith.empty() ? "(the defaults)" : shellQuoted(options.exportedWith)) + "</code></dd>"
         "<dt>Every file</dt><dd><a href=\"SHA256SUMS\">SHA256SUMS</a> in this folder holds the SHA-256 of each file of html/ "
         "(<code>sha256sum -c SHA256SUMS</code> checks them); index.json and SHA256SUMS beside html/ list every file of the "
         "export</dd></dl>\n" + creditsBlock(options.credits) + "</section>\n";
}

}  // namespace

namespace {

// The edition being written: a function for each kind of page, and for what the pages share.
class EditionWriter {
 public:
  EditionWriter(const std::vector<ExportItem>& items, std::span<const std::uint8_t> issue, const std::filesystem::path& folder,
                const HtmlOptions& options, FileSums& sums)
      : items_(items), issue_(issue), folder_(folder), options_(options), sums_(sums) {
    for (const ExportItem& item : items) byStem_[item.stem] = &item;
  }

  std::vector<std::string> write() {
    copyBlockFiles();
    writeThumbnails();
    for (const ExportItem& item : items_) entryPage(item);
    contentsPage();
    writePng(titleIcon(issue_, 64), folder_ / "html" / "favicon.png");
    written_.push_back("html/favicon.png");
    if (!options_.site.empty()) sitemap();
    put("prose.js", proseData(items_, issue_));
    put("search.js", kSearchScript);
    put("style.css", styleSheet());
    const std::span<const std::uint8_t> font = webFontWoff2();
    put(kWebFontFile, std::string(font.begin(), font.end()));
    put("keys.js", kKeysScript);
    return written_;
  }

 private:
  void put(const std::string& name, const std::string& bytes) {
    writeFile(folder_ / "html" / name, bytes);
    written_.push_back("html/" + name);
  }
  const ExportItem& item(const std::string& stem) const { return *byStem_.at(stem); }

  // Each block file once more inside html/, for its page's downloads: a second name for it
  // where the file system allows, else a copy.
  void copyBlockFiles() {
    for (const ExportItem& item : items_) {
      for (const std::string& path : item.files) {
        const std::filesystem::path from = folder_ / path, to = folder_ / "html" / "files" / path;
        std::filesystem::create_directories(to.parent_path());
        std::error_code ec;
        std::filesystem::create_hard_link(from, to, ec);
        if (ec && !std::filesystem::copy_file(from, to, ec)) throw ExportError("cannot copy " + path + " into html/: " + ec.message());
        written_.push_back("html/files/" + path);
      }
    }
  }

  // A small picture of each block's first screen, for the contents and the menus' lists.
  void writeThumbnails() {
    for (const ExportItem& item : items_) {
      const std::string file = "thumbs/" + item.stem + ".png";
      std::filesystem::create_directories((folder_ / "html" / file).parent_path());
      writePalettedPng(thumbnailOf(issue_, item, options_.palette), folder_ / "html" / file);
      written_.push_back("html/" + file);
    }
  }

  std::string link(const std::string& from, const std::string& to, const std::string& text, const char* extra = "") const {
    return "<a href=\"" + up(from) + to + ".html\"" + extra + ">" + escapeHtml(text) + "</a>";
  }
  std::string thumb(const std::string& from, const std::string& stem) const {
    const bool picture = item(stem).kind == ExportItem::Kind::Picture;
    return "<img class=\"thumb\" src=\"" + up(from) + "thumbs/" + escapeHtml(stem) + ".png\" alt=\"\" width=\"" + std::string(picture ? "128" : "144") +
           "\" height=\"" + (picture ? "96" : "80") + "\" loading=\"lazy\">";
  }
  std::string linkWithThumb(const std::string& from, const std::string& to, const std::string& text) const {
    return "<a href=\"" + up(from) + to + ".html\">" + thumb(from, to) + "<span>" + escapeHtml(text) + "</span></a>";
  }

  // Back to the menu it is reached from (or the contents), the contents, the entries before
  // and after it along that menu, and the same place in the reader.
  std::string backNav(const ExportItem& item) const {
    std::string nav = "<nav class=\"top\">";
    if (!item.parent.empty()) {
      nav += link(item.stem, item.parent, "Back to " + this->item(item.parent).pageTitle(), " id=\"back\" rel=\"up\"") + " · ";
    } else {
      nav += link(item.stem, "index", "Back to the contents", " id=\"back\" rel=\"up\"") + " · ";
    }
    nav += link(item.stem, "index", "Contents");
    if (const auto menu = byStem_.find(item.parent); menu != byStem_.end() && item.entry > 0) {
      const auto& links = menu->second->links;
      const auto at = static_cast<std::size_t>(item.entry - 1);
      if (at < links.size() && links[at].target == item.stem) {
        const auto named = [&](const ExportItem::Link& l) { return l.label.empty() ? this->item(l.target).pageTitle() : l.label; };
        if (at > 0) nav += " · " + link(item.stem, links[at - 1].target, "Previous: " + named(links[at - 1]), " rel=\"prev\"");
        if (at + 1 < links.size()) nav += " · " + link(item.stem, links[at + 1].target, "Next: " + named(links[at + 1]), " rel=\"next\"");
      }
    }
    if (!options_.reader.empty()) nav += " · <a href=\"" + escapeHtml(options_.reader + "#" + item.stem) + "\" class=\"reader\">Read it in the reader</a>";
    return nav + "</nav>\n";
  }

  // The screen as the reader shows it, and the same words as a page to read: on a narrow
  // screen the reading view, the screen one tap away (or where a #L link lands).
  std::string documentBody(const ExportItem& item) const {
    const auto cells = issue_.subspan(item.offset, item.length);
    return "<p class=\"views\"><a href=\"#screen-view\">Screen view</a> · <a href=\"#reading-view\">Reading view</a></p>\n"
           "<div id=\"screen-view\" class=\"screen-view\">" + cellsAsHtml(cells) + "</div>\n"
           "<section id=\"reading-view\" class=\"reading-view\" aria-label=\"Reading view\">\n" +
           readingViewHtml(readingBlocksOf(cells, item.pageTitle())) + "</section>\n";
  }

  // The menu as the reader shows it: each entry's bar a link where it stands, the highlight on
  // the bar that has the focus; on a narrow screen, where the bars are small, a list too.
  std::string menuBody(const ExportItem& item) const {
    std::vector<BarLink> bars;
    for (std::size_t k = 1; k <= item.links.size() && k <= item.bars.entryCount; ++k) {
      const ScreenCell cell = barCell(item.bars, static_cast<int>(k));
      // A bar without a label (a hidden entry) is named by what it opens.
      const auto target = byStem_.find(item.links[k - 1].target);
      const std::string name = !item.links[k - 1].label.empty() || target == byStem_.end() ? "" : std::to_string(k) + ". " + target->second->pageTitle();
      bars.push_back({cell.row, cell.column, item.bars.barWidth, up(item.stem) + item.links[k - 1].target + ".html", name});
    }
    std::string body = "<nav class=\"entries\" aria-label=\"Entries\">" + cellsAsHtml(issue_.subspan(item.offset, item.length), bars) + "</nav>\n";
    body += "<nav class=\"entry-list\" aria-label=\"Entries as a list\"><ol>\n";
    for (std::size_t k = 0; k < item.links.size(); ++k) {
      const ExportItem::Link& l = item.links[k];
      body += "<li>" + linkWithThumb(item.stem, l.target, l.label.empty() ? std::to_string(k + 1) + ". " + this->item(l.target).pageTitle() : l.label) + "</li>\n";
    }
    return body + "</ol></nav>\n";
  }

  // The picture in the edition's own copy, so that html/ stands by itself.
  std::string pictureBody(const ExportItem& item) {
    const std::string file = item.stem + ".png";
    std::filesystem::create_directories((folder_ / "html" / file).parent_path());
    writePicturePng(issue_, {item.offset, item.paletteOffset}, options_.palette, folder_ / "html" / file);
    written_.push_back("html/" + file);
    const std::string name = item.stem.substr(item.stem.rfind('/') + 1) + ".png";
    return "<p><img src=\"" + escapeHtml(name) + "\" width=\"640\" height=\"480\" alt=\"Picture: " + escapeHtml(item.pageTitle()) +
           ", 640 × 480\"></p>\n";
  }

  // The SAUCE record at the end of the block's ANSI file (else its XBin file), as written.
  std::optional<Sauce> sauceOf(const ExportItem& item) const {
    for (const char* file : {"ansi/", "xbin/"}) {
      const std::filesystem::path path = folder_ / (file + item.stem + (file[0] == 'a' ? ".ans" : ".xb"));
      std::ifstream in(path, std::ios::binary);
      const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (auto record = readSauce(bytes)) return record;
    }
    return std::nullopt;
  }

  // A block's page: its navigation, its title, its body as its kind has it, the entries it
  // links to, its downloads.
  void entryPage(const ExportItem& item) {
    std::string body = backNav(item) + "<h1>" + escapeHtml(item.pageTitle()) + "</h1>\n";
    switch (item.kind) {
      case ExportItem::Kind::Document: body += documentBody(item); break;
      case ExportItem::Kind::MenuScreen: body += menuBody(item); break;
      case ExportItem::Kind::Picture: body += pictureBody(item); break;
    }
    if (!item.links.empty() && item.kind != ExportItem::Kind::MenuScreen) {
      body += "<nav class=\"entries\"><ol>\n";
      for (const ExportItem::Link& l : item.links) {
        body += "<li>" + link(item.stem, l.target, l.label.empty() ? this->item(l.target).pageTitle() : l.label) + "</li>\n";
      }
      body += "</ol></nav>\n";
    }
    body += downloads(item, options_.formats, sauceOf(item), sums_);
    put(item.stem + ".html", page(options_, item.stem, item.pageTitle(), body, item.kind == ExportItem::Kind::Picture ? "picture" : ""));
  }

  // The menu tree under screen, as the contents lists it.
  void menuTree(const std::string& screen, std::string& tree) const {
    const ExportItem& m = item(screen);
    tree += "<li>" + linkWithThumb("index", m.stem, m.pageTitle()) + "\n<ul>\n";
    for (const ExportItem::Link& l : m.links) {
      const ExportItem& target = item(l.target);
      if (target.kind == ExportItem::Kind::MenuScreen && target.parent == screen) {
        menuTree(target.stem, tree);
      } else {
        tree += "<li>" + linkWithThumb("index", target.stem, l.label.empty() ? target.pageTitle() : l.label) + "</li>\n";
      }
    }
    tree += "</ul></li>\n";
  }

  // The contents: the search, the start items, then the menu tree, and what the edition is.
  void contentsPage() {
    std::string tree;
    menuTree("menu-main", tree);
    std::string body =
        "<p><a id=\"skip\" href=\"#search\">Skip to the search</a></p>\n<h1>JUB — the contents of this issue</h1>\n"
        "<form id=\"search-form\" role=\"search\"><label>Search the issue: <input type=\"search\" id=\"search\" "
        "autocomplete=\"off\"></label> <span id=\"found\" role=\"status\"></span></form>\n<ol id=\"results\"></ol>\n"
        + std::string(options_.formats.contains("text") ? "<noscript><p>(The search needs JavaScript; files/prose/ holds the same text.)</p></noscript>\n"
                                                       : "<noscript><p>(The search needs JavaScript.)</p></noscript>\n") +
        "<nav class=\"entries\"><ul>\n";
    for (const char* stem : {"picture-title", "picture-issue", "00-introduction"}) {
      body += "<li>" + linkWithThumb("index", stem, item(stem).pageTitle()) + "</li>\n";
    }
    body += tree + "<li>" + linkWithThumb("index", "99-closing", item("99-closing").pageTitle()) + "</li>\n</ul></nav>\n";
    body += aboutTheEdition(options_);
    body += "<script src=\"prose.js\"></script>\n";  // (search.js, as every page loads it, after)
    put("index.html", page(options_, "index", "Contents", body));
  }

  // Every page's canonical address, for search engines: percent-encoded and entity-escaped, as
  // sitemaps.org asks.
  void sitemap() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    const auto loc = [&](const std::string& page) { return "<url><loc>" + escapeXml(percentEncodedUrl(options_.site + page)) + "</loc></url>\n"; };
    xml += loc("index.html");
    for (const ExportItem& item : items_) xml += loc(item.stem + ".html");
    put("sitemap.xml", xml + "</urlset>\n");
  }

  const std::vector<ExportItem>& items_;
  std::span<const std::uint8_t> issue_;
  const std::filesystem::path& folder_;
  const HtmlOptions& options_;
  FileSums& sums_;
  std::map<std::string, const ExportItem*> byStem_;
  std::vector<std::string> written_;
};

}  // namespace

std::vector<std::string> writeHtmlEdition(const std::vector<ExportItem>& items, std::span<const std::uint8_t> issue,
                                          const std::filesystem::path& folder, const HtmlOptions& options, FileSums& sums) {
  return EditionWriter(items, issue, folder, options, sums).write();
}

}  // namespace jub::exporter
