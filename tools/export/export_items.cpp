#include "tools/export/export_items.h"

#include <cctype>

#include "tools/export/cp437.h"

namespace jub::exporter {

namespace {

std::span<const std::uint8_t> blockOf(std::span<const std::uint8_t> issue, std::uint32_t offset, std::uint32_t length) {
  return issue.subspan(offset, length);
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Lower-case words of a label joined by hyphens; its leading number ("3.") left out.
std::string slug(const std::string& label) {
  std::string out;
  std::size_t i = 0;
  while (i < label.size() && (std::isdigit(static_cast<unsigned char>(label[i])) || label[i] == '.' || label[i] == ' ')) ++i;
  for (; i < label.size() && out.size() < 48; ++i) {
    const unsigned char c = static_cast<unsigned char>(label[i]);
    if (std::isalnum(c)) {
      out += static_cast<char>(std::tolower(c));
    } else if (!out.empty() && out.back() != '-') {
      out += '-';
    }
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

// A stretch of one row as plain ASCII (other characters as blanks), trimmed: the words of a
// heading, a title or a label without the frame and shading around them.
std::string plainText(std::span<const std::uint8_t> cells, int row, int fromColumn, int columns) {
  std::string plain;
  for (int col = fromColumn; col < fromColumn + columns; ++col) {
    const std::uint8_t ch = cells[static_cast<std::size_t>(row) * kRowBytes + col * 2];
    plain += (ch >= 0x20 && ch < 0x7F) ? static_cast<char>(ch) : ' ';
  }
  const auto first = plain.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return plain.substr(first, plain.find_last_not_of(' ') - first + 1);
}

// The first row from `from` on that holds a letter or digit: a document's heading, a menu's title.
std::string firstWords(std::span<const std::uint8_t> cells, int from) {
  const int rows = static_cast<int>(cells.size() / kRowBytes);
  for (int r = from; r < rows; ++r) {
    for (int c = 0; c < 80; ++c) {
      if (std::isalnum(cells[static_cast<std::size_t>(r) * kRowBytes + c * 2]) != 0) return plainText(cells, r, 0, 80);
    }
  }
  return "";
}

struct Walker {
  std::span<const std::uint8_t> issue;
  std::vector<ExportItem> items;

  std::string barLabel(const MenuLayout& l, int k) const {
    return plainText(blockOf(issue, l.screenOffset, kScreenBytes), barCellOffset(l, k) / kRowBytes, l.barColumn - 1, l.barWidth);
  }

  ExportItem& screenItem(MenuId id, const std::string& stem, const std::vector<std::string>& path, const std::string& parent) {
    const Menu& m = menu(id);
    ExportItem item;
    item.kind = ExportItem::Kind::MenuScreen;
    item.stem = stem;
    item.role = std::string(m.name) + " screen";
    item.menuPath = path;
    item.offset = m.layout.screenOffset;
    item.length = kScreenBytes;
    item.title = firstWords(blockOf(issue, item.offset, item.length), 0);
    item.parent = parent;
    items.push_back(item);
    return items.back();
  }

  void walk(MenuId id, const std::string& folder, std::vector<std::string> path, const std::string& screenStem) {
    const Menu& m = menu(id);
    path.push_back(std::string(m.name));
    std::vector<ExportItem::Link> links;
    const std::size_t screenIndex = items.size() - 1;
    for (int k = 1; k <= m.layout.entryCount; ++k) {
      const MenuEntry& e = m.entries[static_cast<std::size_t>(k - 1)];
      const std::string label = barLabel(m.layout, k);
      const std::string name = slug(label).empty() ? "entry-" + twoDigits(k) : slug(label);
      const std::string prefix = folder.empty() ? "" : folder + "/";
      ExportItem item;
      item.menuPath = path;
      item.entry = k;
      item.label = label;
      item.role = std::string(m.name) + " entry " + std::to_string(k);
      item.parent = screenStem;
      switch (e.kind) {
        case MenuEntry::Kind::SubMenu: {
          const std::string sub = prefix + twoDigits(k) + "-" + name;
          const std::string subScreen = sub + "/menu-" + name;
          ExportItem& s = screenItem(e.subMenu, subScreen, path, screenStem);
          s.entry = k;
          s.label = label;
          links.push_back({label, subScreen});
          walk(e.subMenu, sub, path, subScreen);
          continue;
        }
        case MenuEntry::Kind::Document:
          if (e.document == kClosingDocument) {  // one block, two uses: it is 99-closing
            links.push_back({label, "99-closing"});
            continue;
          }
          item.kind = ExportItem::Kind::Document;
          item.stem = prefix + twoDigits(k) + "-" + name;
          item.offset = e.document.documentOffset;
          item.length = e.document.documentLength;
          item.title = firstWords(blockOf(issue, item.offset, item.length), 3);
          break;
        case MenuEntry::Kind::Picture:
          item.kind = ExportItem::Kind::Picture;
          item.stem = prefix + "picture-" + twoDigits(k) + "-" + name;
          item.offset = e.picture.pixelOffset;
          item.length = kPixelBytes;
          item.paletteOffset = e.picture.paletteOffset;
          item.title = label;
          break;
      }
      links.push_back({label, item.stem});
      items.push_back(std::move(item));
    }
    items[screenIndex].links = std::move(links);
  }
};

ExportItem startPicture(const std::string& stem, const char* role, PictureRef p) {
  ExportItem item;
  item.kind = ExportItem::Kind::Picture;
  item.stem = stem;
  item.role = role;
  item.offset = p.pixelOffset;
  item.length = kPixelBytes;
  item.paletteOffset = p.paletteOffset;
  return item;
}

ExportItem startDocument(std::span<const std::uint8_t> issue, const std::string& stem, const char* role, DocumentRef d) {
  ExportItem item;
  item.stem = stem;
  item.role = role;
  item.offset = d.documentOffset;
  item.length = d.documentLength;
  item.title = firstWords(blockOf(issue, item.offset, item.length), 3);
  return item;
}

}  // namespace

std::string rowText(std::span<const std::uint8_t> cells, int row, int fromColumn, int columns) {
  std::string out;
  int lastNonBlank = 0;
  for (int col = fromColumn; col < fromColumn + columns; ++col) {
    const std::uint8_t ch = cells[static_cast<std::size_t>(row) * kRowBytes + col * 2];
    appendUtf8(out, unicodeForCp437(ch));
    if (ch != 0x20 && ch != 0x00) lastNonBlank = static_cast<int>(out.size());
  }
  out.resize(static_cast<std::size_t>(lastNonBlank));
  return out;
}

std::vector<ExportItem> exportItems(std::span<const std::uint8_t> issue) {
  Walker w{issue, {}};
  w.items.push_back(startPicture("picture-title", "TitlePicture", kTitlePicture));
  w.items.back().title = "Title picture";
  w.items.push_back(startPicture("picture-issue", "IssuePicture", kIssuePicture));
  w.items.back().title = "Issue picture";
  w.items.push_back(startDocument(issue, "00-introduction", "IntroductionDocument", kIntroductionDocument));
  w.screenItem(MenuId::MainMenu, "menu-main", {}, "");
  w.walk(MenuId::MainMenu, "", {}, "menu-main");
  ExportItem closing = startDocument(issue, "99-closing", "ClosingDocument", kClosingDocument);
  closing.title = firstWords(blockOf(issue, closing.offset, closing.length), 0);
  w.items.push_back(closing);
  return w.items;
}

}  // namespace jub::exporter
