/*
 * Runs format checks over an issue's bytes and collects what fails as lines of text in a
 * VerifyReport. verifyIssue looks at size and header first, then walks the catalogue and hands
 * each block that lies inside the file to the Checker method for its kind. A Checker holds only a
 * reference to the report, so the single-block functions at the end run the same methods on a
 * caller's report. A failed check does not stop the run, so one call can report several faults.
 */
#include "tools/verify/verify_issue.h"

#include <cstdio>

#include "container/blocks.h"
#include "container/catalogue_blocks.h"
#include "formats/cells.h"

namespace jub {

namespace {

// Pads to two digits, so 7 becomes 07h; a byte value needs four of the eight chars, terminator
// included.
std::string hex(unsigned v) {
  char s[8];
  std::snprintf(s, sizeof s, "%02Xh", v);
  return s;
}

struct Cells : CellRows {
  using CellRows::CellRows;
  std::uint8_t ch(int row, int col) const { return at(row, col).code; }
  std::uint8_t attr(int row, int col) const { return at(row, col).attribute; }
};

class Checker {
 public:
  explicit Checker(VerifyReport& report) : report_(report) {}

  // The limit counts what the report already holds, whoever added it. The first 200 findings go in
  // as they are, the next is replaced by the notice, and later ones are dropped because the size
  // is then past both tests.
  void finding(const std::string& where, const std::string& what) {
    if (report_.findings.size() < kMaxFindings) report_.findings.push_back(where + ": " + what);
    else if (report_.findings.size() == kMaxFindings) report_.findings.push_back("more findings follow; first fix those above");
  }

  // Stops at the first bad cell, so a block full of garbage gives one finding here instead of
  // thousands.
  void cellsAreText(const std::string& where, const Cells& c) {
    for (int r = 0; r < c.rows(); ++r) {
      for (int col = 0; col < kColumns; ++col) {
        if (c.ch(r, col) < 0x20) return finding(where, "control character " + hex(c.ch(r, col)) + at(r, col));
        // Bit 7 of a text-mode attribute is blink: 8Fh is reported, 0Fh passes.
        if (c.attr(r, col) & 0x80) return finding(where, "blinking attribute " + hex(c.attr(r, col)) + at(r, col));
      }
    }
  }

  // Both bounds are inclusive, and nothing is checked when from is above to. Only characters
  // count; attributes are ignored.
  void blankRows(const std::string& where, const Cells& c, int from, int to) {
    for (int r = from; r <= to; ++r) {
      for (int col = 0; col < kColumns; ++col) {
        if (c.ch(r, col) != 0x20) return finding(where, "row " + std::to_string(r) + " should be blank" + at(r, col));
      }
    }
  }

  void document(const std::string& where, bool closing, const Cells& c) {
    // The blocks the catalogue names are long enough; a shorter run of cells has no frame.
    const int needed = closing ? kClosingBlankHead : 3;
    // Must come before any cell is read: the checks below use rows 0 and 2 without asking whether
    // they exist.
    if (c.rows() < needed) return finding(where, "holds " + std::to_string(c.rows()) + " rows, fewer than " + std::to_string(needed));
    // A finding in here returns from cellsAreText alone, so the checks below still run and may add
    // their own.
    cellsAreText(where, c);
    for (int col = 0; col < kColumns; ++col) {
      if (c.ch(0, col) != 0x20 || c.attr(0, col) != 0x0F) {
        return finding(where, "row 0 must be 80 blanks with attribute 0Fh" + at(0, col));
      }
    }
    if (closing) {
      blankRows(where, c, 0, kClosingBlankHead - 1);
      blankRows(where, c, kClosingBlankTailFrom, c.rows() - 1);
      return;
    }
    // The frame's edges: row 2 and the last row, drawn in attribute 05h.
    for (int row : {2, c.rows() - 1}) {
      for (int col = 0; col < kColumns; ++col) {
        // With exactly 3 rows both passes look at row 2. The first wrong cell ends the function,
        // so a fault in row 2 hides one in the last row.
        if (c.attr(row, col) != 0x05) {
          return finding(where, "row " + std::to_string(row) + " is a frame edge and must have attribute 05h" + at(row, col));
        }
      }
    }
  }

  void menuScreen(const Menu& m, const Cells& c) {
    const std::string where = std::string(m.name) + " screen";
    if (c.bytes().size() < kScreenBytes) return finding(where, "holds " + std::to_string(c.bytes().size()) + " bytes, a screen " + std::to_string(kScreenBytes));
    cellsAreText(where, c);
    const MenuLayout& l = m.layout;
    for (int k = 1; k <= l.entryCount; ++k) {
      // Cell by cell, across a row's end on purpose: a bar too wide runs into the next row.
      const int first = barCellOffset(l, k) / kCellBytes;
      for (int cell = first; cell < first + l.barWidth; ++cell) {
        const int row = cell / kColumns, col = cell % kColumns;
        // The high four bits are the background, so 1Fh is reported as background 1.
        if (c.attr(row, col) & 0xF0) {
          finding(where, "bar " + std::to_string(k) + " covers a cell with background " +
                             std::to_string(c.attr(row, col) >> 4) + at(row, col));
          // Leaves this bar only; the next one is still checked.
          break;
        }
      }
    }
  }

  void palette(const std::string& where, std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] > 63) {
        // Three bytes make an entry: byte 7 belongs to entry 2.
        return finding(where, "entry " + std::to_string(i / 3) + " has component " + std::to_string(bytes[i]) + ", above 63");
      }
    }
  }

 private:
  static constexpr std::size_t kMaxFindings = 200;
  // The closing document's text stands between blank rows: rows 0 to 36 and from row 79 on.
  static constexpr int kClosingBlankHead = 37, kClosingBlankTailFrom = 79;
  static std::string at(int row, int col) { return " (row " + std::to_string(row) + ", column " + std::to_string(col) + ")"; }
  VerifyReport& report_;
};

}  // namespace

VerifyReport verifyIssue(std::span<const std::uint8_t> file, std::uint64_t fileSize) {
  VerifyReport report;
  Checker check(report);

  report.checked.push_back("size: " + std::to_string(fileSize) + " bytes, expected " + std::to_string(kContainerSize));
  if (fileSize != kContainerSize) {
    check.finding("file", "is " + std::to_string(fileSize) + " bytes long, an issue is " + std::to_string(kContainerSize));
  }
  report.checked.push_back("MZ header: signature, size fields (98 pages, 409 bytes in the last), 32 header paragraphs");
  // MzHeader::of gets a bare pointer and no length, so a file shorter than the header must not
  // reach it.
  const MzHeader mz = file.size() < MzHeader::kBytes ? MzHeader{} : MzHeader::of(file.data());
  if (!mz.signature) {
    check.finding("header", "no MZ signature");
  } else {
    if (!mz.sizesAreTheIssues()) {
      check.finding("header", "size fields count " + std::to_string(mz.countedBytes()) + " bytes, the executable part is " +
                                  std::to_string(kContentStart));
    }
    if (!mz.paragraphsAreTheIssues()) {
      check.finding("header", "header of " + std::to_string(mz.headerParagraphs) + " paragraphs, an issue's is " +
                                  std::to_string(kHeaderBytes / 16));
    }
  }

  static const std::vector<NamedBlock> blocks = catalogueBlocks();  // fixed: made once
  int documents = 0, screens = 0, palettes = 0, pixels = 0;
  for (const NamedBlock& b : blocks) {
    // Tests against the bytes at hand, not fileSize, because subspan past the end is undefined. A
    // skipped block is left out of the totals by kind.
    if (b.offset + b.length > file.size()) {
      check.finding(b.name, "lies past the end of the file (offset " + std::to_string(b.offset) + ")");
      continue;
    }
    const auto bytes = file.subspan(b.offset, b.length);
    switch (b.kind) {
      case NamedBlock::Kind::Document:
        ++documents;
        check.document(b.name, b.id == BlockId::start(StartItem::ClosingDocument), Cells{bytes});
        break;
      case NamedBlock::Kind::MenuScreen:
        ++screens;
        check.menuScreen(menu(b.id.menu), Cells{bytes});
        break;
      case NamedBlock::Kind::PaletteBlock:
        ++palettes;
        check.palette(b.name, bytes);
        break;
      // Pixel bytes are only counted; lying inside the file is all that is asked of them.
      case NamedBlock::Kind::Pixels: ++pixels; break;
    }
  }
  report.checked.push_back("blocks: " + std::to_string(blocks.size()) + " at the catalogue's offsets, from " +
                           std::to_string(kContentStart) + " to " + std::to_string(kContainerSize));
  report.checked.push_back("documents: " + std::to_string(documents) + " (row 0, text cells, frame or blank rows)");
  report.checked.push_back("menu screens: " + std::to_string(screens) + " (text cells, background 0 under every bar)");
  report.checked.push_back("pictures: " + std::to_string(pixels) + " pixel blocks, " + std::to_string(palettes) +
                           " palettes (components 0 to 63)");
  return report;
}

void checkDocument(const std::string& name, bool closing, std::span<const std::uint8_t> cells, VerifyReport& report) {
  Checker(report).document(name, closing, Cells{cells});
}

void checkMenuScreen(MenuId id, std::span<const std::uint8_t> cells, VerifyReport& report) {
  Checker(report).menuScreen(menu(id), Cells{cells});
}

void checkPalette(const std::string& name, std::span<const std::uint8_t> bytes, VerifyReport& report) {
  Checker(report).palette(name, bytes);
}

}  // namespace jub
