#include "tools/demo/demo_issue.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "container/blocks.h"
#include "container/catalogue_blocks.h"
#include "tools/demo/demo_pictures.h"
#include "tools/demo/demo_text.h"
#include "tools/demo/text_page.h"

namespace jub::demo {

namespace {

constexpr std::uint8_t kRowZeroAttr = 0x0F;
constexpr std::uint8_t kFrameAttr = 0x05;
constexpr std::uint8_t kTextAttr = 0x07;
constexpr int kTextLeft = 5;
constexpr int kTextWidth = 70;

void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The executable part: an MZ header whose size fields count the first 50,073 bytes, and a
// load image whose program only says that the issue is read with the reader.
void writeExecutable(std::vector<std::uint8_t>& file) {
  file[0] = 'M';
  file[1] = 'Z';
  put16(file, 2, kMzLastPageBytes);
  put16(file, 4, kMzPages);
  put16(file, 6, 0);                      // relocations
  put16(file, 8, kHeaderBytes / 16);      // header paragraphs
  put16(file, 10, 0x0010);                // minimum extra paragraphs
  put16(file, 12, 0xFFFF);                // maximum extra paragraphs
  put16(file, 14, (kContentStart - kHeaderBytes + 15) / 16);  // SS
  put16(file, 16, 0x0100);                // SP
  put16(file, 20, 0x0000);                // IP
  put16(file, 22, 0x0000);                // CS
  put16(file, 24, 0x001C);                // relocation table
  const std::uint8_t program[] = {
      0x0E,              // push cs
      0x1F,              // pop ds
      0xBA, 0x0E, 0x00,  // mov dx, message
      0xB4, 0x09,        // mov ah, 09h
      0xCD, 0x21,        // int 21h
      0xB8, 0x01, 0x4C,  // mov ax, 4C01h
      0xCD, 0x21,        // int 21h
  };
  const std::string message = "This is the demo issue of the jub reader: read it with jub.\r\n$";
  std::copy(std::begin(program), std::end(program), file.begin() + kHeaderBytes);
  std::copy(message.begin(), message.end(), file.begin() + kHeaderBytes + sizeof program);
}

void banner(TextPage& page, std::string_view label) {
  static constexpr std::uint8_t kBands[] = {4, 6, 2, 3, 1, 5};
  for (int col = 0; col < 80; ++col) {
    const int band = std::min(col, 79 - col) / 6;
    const std::uint8_t bg = band < 6 ? kBands[band] : 1;
    page.put(1, col, band < 6 ? 0xB0 : 0x20, static_cast<std::uint8_t>(bg << 4 | (band < 6 ? 0x00 : 0x0F)));
  }
  page.centred(1, 0, 80, label, 0x1F);
}

TextPage framedDocument(int rows, const DocumentText& d, int firstParagraph) {
  TextPage page(rows, kTextAttr);
  page.fill(0, 0, 80, 0x20, kRowZeroAttr);
  banner(page, " J U B  \xFA  the demo issue ");
  page.box(2, 0, rows - 1, 79, kFrameAttr);
  page.centred(4, 0, 80, d.heading, 0x0E);
  page.fill(5, (80 - static_cast<int>(d.heading.size())) / 2, static_cast<int>(d.heading.size()), 0xC4, 0x06);

  // The article's own paragraphs first, from where this document starts reading them; then,
  // while rows remain, the other topics of the issue, each under its own heading. Nothing
  // repeats: what finds no room is left out, and the rows below stay blank.
  struct Section {
    Topic topic;
    bool withHeading;
  };
  std::vector<Section> sections{{d.topic, false}};
  for (Topic t : kTopics) {
    if (t != d.topic) sections.push_back({t, true});
  }
  const int lastTextRow = rows - 3;
  int row = 7;
  for (const Section& section : sections) {
    const auto pool = paragraphs(section.topic);
    if (section.withHeading) {
      if (row + 4 > lastTextRow) break;
      row += 1;
      page.text(row, kTextLeft, std::string(topicTitle(section.topic)), 0x0B);
      row += 2;
    }
    for (std::size_t n = 0; n < pool.size(); ++n) {
      const std::size_t first = section.withHeading ? 0 : static_cast<std::size_t>(firstParagraph) % pool.size();
      const auto lines = wrap(pool[(first + n) % pool.size()], kTextWidth);
      if (row + static_cast<int>(lines.size()) - 1 > lastTextRow) return page;
      for (const std::string& line : lines) page.text(row++, kTextLeft, line, kTextAttr);
      ++row;
    }
  }
  return page;
}

TextPage closingDocument(int rows) {
  TextPage page(rows, kTextAttr);
  page.fill(0, 0, 80, 0x20, kRowZeroAttr);
  page.centred(37, 0, 80, std::string(30, '\xC4'), 0x08);
  const auto lines = creditLines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::uint8_t attr = i == 0 ? 0x0E : (lines[i].size() < 12 ? 0x0B : 0x07);
    page.centred(38 + 2 * static_cast<int>(i), 0, 80, lines[i], attr);
  }
  page.centred(78, 0, 80, std::string(30, '\xC4'), 0x08);
  return page;
}

TextPage menuScreen(const Menu& m, const MenuText& t) {
  TextPage page(kRows, kTextAttr);
  for (int col = 0; col < 80; ++col) {
    page.put(0, col, 0xDF, 0x01);
    page.put(24, col, 0xDC, 0x01);
  }
  page.box(1, 1, 23, 78, 0x09);
  page.fill(2, 2, 76, 0x20, 0x1F);
  std::string title(" ");
  title.append(t.title).append(" ");
  page.centred(2, 0, 80, title, 0x1E);
  page.centred(22, 0, 80, "Up/Down choose  \xFA  Enter opens  \xFA  Esc goes back", 0x08);
  // Two pillars of shaded blocks beside the bars, solid outside and fading inwards, in bands of colour.
  static constexpr std::uint8_t kShades[] = {0xDB, 0xDB, 0xB2, 0xB1, 0xB0};
  static constexpr std::uint8_t kInks[] = {0x01, 0x09, 0x0B, 0x0F, 0x0B, 0x09};
  for (int row = 4; row <= 20; ++row) {
    const std::uint8_t ink = kInks[(row - 4) / 3 % 6];
    for (int i = 0; i < 5; ++i) {
      page.put(row, 5 + i, kShades[i], ink);
      page.put(row, 74 - i, kShades[i], ink);
    }
  }
  const MenuLayout& l = m.layout;
  if (t.labels.size() != l.entryCount) throw std::logic_error("labels do not match " + std::string(m.name));
  // The labels share one left edge, the block of them centred under the bars.
  std::size_t widest = 0;
  for (std::string_view label : t.labels) widest = std::max(widest, label.size());
  if (static_cast<int>(widest) + 4 > l.barWidth) throw std::logic_error("a label is too wide for " + std::string(m.name));
  const int left = l.barColumn - 1 + (l.barWidth - static_cast<int>(widest)) / 2;
  for (int k = 1; k <= l.entryCount; ++k) page.text(barCellOffset(l, k) / kRowBytes, left, t.labels[k - 1], 0x0F);
  return page;
}

void place(std::vector<std::uint8_t>& file, std::uint32_t offset, const std::vector<std::uint8_t>& bytes, std::size_t length) {
  if (bytes.size() != length) throw std::logic_error("block of the wrong length at " + std::to_string(offset));
  std::copy(bytes.begin(), bytes.end(), file.begin() + offset);
}

}  // namespace

std::vector<std::uint8_t> makeDemoIssue() {
  std::vector<std::uint8_t> file(kContainerSize, 0);
  writeExecutable(file);

  int documentNumber = 0;
  for (const NamedBlock& b : catalogueBlocks()) {
    switch (b.kind) {
      case NamedBlock::Kind::Document: {
        const int rows = static_cast<int>(b.length / kRowBytes);
        if (b.id == BlockId::start(StartItem::ClosingDocument)) {
          place(file, b.offset, closingDocument(rows).bytes(), b.length);
          break;
        }
        const auto texts = documentTexts();
        const auto text = std::find_if(texts.begin(), texts.end(), [&](const DocumentText& d) { return d.block == b.id; });
        if (text == texts.end()) throw std::logic_error("no text for " + b.name);
        place(file, b.offset, framedDocument(rows, *text, documentNumber++).bytes(), b.length);
        break;
      }
      case NamedBlock::Kind::MenuScreen: {
        for (const MenuText& t : menuTexts()) {
          if (t.menu == b.id.menu) place(file, b.offset, menuScreen(menu(b.id.menu), t).bytes(), b.length);
        }
        break;
      }
      case NamedBlock::Kind::Pixels: {
        const Picture pic = drawPicture(b.id);
        place(file, b.offset, pic.pixels, b.length);
        for (const NamedBlock& p : catalogueBlocks()) {
          if (p.id == b.id.otherHalf()) place(file, p.offset, {pic.palette.begin(), pic.palette.end()}, p.length);
        }
        break;
      }
      case NamedBlock::Kind::PaletteBlock: break;  // written with its pixels
    }
  }
  return file;
}

}  // namespace jub::demo
