#include "tools/demo/compose_issue.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "container/blocks.h"
#include "tools/demo/demo_pictures.h"

namespace jub::demo {

namespace {

constexpr std::uint8_t kTextAttr = 0x07;

void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The executable part: an MZ header whose size fields count the first 50,073 bytes, and a
// load image whose program only says its message (ending in $, as DOS prints it).
void writeExecutable(std::vector<std::uint8_t>& file, const std::string& message) {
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
  std::copy(std::begin(program), std::end(program), file.begin() + kHeaderBytes);
  std::copy(message.begin(), message.end(), file.begin() + kHeaderBytes + sizeof program);
}

TextPage menuScreen(const Menu& m, const MenuWords& t) {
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
  page.centred(22, 0, 80, t.hint, 0x08);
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
  for (const std::string& label : t.labels) widest = std::max(widest, label.size());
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

void banner(TextPage& page, std::string_view label) {
  static constexpr std::uint8_t kBands[] = {4, 6, 2, 3, 1, 5};
  for (int col = 0; col < 80; ++col) {
    const int band = std::min(col, 79 - col) / 6;
    const std::uint8_t bg = band < 6 ? kBands[band] : 1;
    page.put(1, col, band < 6 ? 0xB0 : 0x20, static_cast<std::uint8_t>(bg << 4 | (band < 6 ? 0x00 : 0x0F)));
  }
  page.centred(1, 0, 80, label, 0x1F);
}

std::vector<std::uint8_t> composeIssue(const IssueWords& words) {
  std::vector<std::uint8_t> file(kContainerSize, 0);
  writeExecutable(file, words.executableMessage);
  for (const NamedBlock& b : catalogueBlocks()) {
    switch (b.kind) {
      case NamedBlock::Kind::Document: {
        const int rows = static_cast<int>(b.length / kRowBytes);
        if (b.id == BlockId::start(StartItem::ClosingDocument)) place(file, b.offset, words.closing(rows).bytes(), b.length);
        else place(file, b.offset, words.document(b, rows).bytes(), b.length);
        break;
      }
      case NamedBlock::Kind::MenuScreen:
        place(file, b.offset, menuScreen(menu(b.id.menu), words.menu(b.id.menu)).bytes(), b.length);
        break;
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
