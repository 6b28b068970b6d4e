/*
 * Walks the start items and then each menu's screen and entries, and gathers the file blocks they
 * name into one list sorted by offset. A block named twice is kept once with a count of its
 * references, and its id and name come from the first place that named it, so the order of the
 * walk decides them.
 */
#include "container/catalogue_blocks.h"

#include <algorithm>

namespace jub {

// A start item takes precedence: when item is set, menu and entry are not looked at.
std::string blockName(const BlockId& id) {
  std::string name;
  if (id.item) {
    // In the order of StartItem, whose value is the index.
    static constexpr const char* kItems[] = {"TitlePicture", "IssuePicture", "IntroductionDocument", "ClosingDocument"};
    name = kItems[static_cast<int>(*id.item)];
  } else {
    name = std::string(menu(id.menu).name) + (id.entry == 0 ? " screen" : " entry " + std::to_string(id.entry));
  }
  if (id.part == BlockId::Part::Pixels) name += " pixels";
  if (id.part == BlockId::Part::PaletteBlock) name += " palette";
  return name;
}

std::vector<NamedBlock> catalogueBlocks() {
  std::vector<NamedBlock> blocks;
  // Offset, length and kind must all agree for a repeat. The closing document comes first as a
  // start item and again as entry 3 of FinalWordsMenu, so it keeps the start item's name and ends
  // with 2 references.
  auto add = [&](std::uint32_t offset, std::uint32_t length, NamedBlock::Kind kind, const BlockId& id) {
    for (NamedBlock& b : blocks) {
      if (b.offset == offset && b.length == length && b.kind == kind) {
        ++b.references;
        return;
      }
    }
    blocks.push_back({offset, length, kind, id, blockName(id), 1});
  };
  auto addPicture = [&](const PictureRef& p, BlockId id) {
    // Set before otherHalf() is called, which gives the palette only for an id that stands at
    // Pixels.
    id.part = BlockId::Part::Pixels;
    add(p.pixelOffset, kPixelBytes, NamedBlock::Kind::Pixels, id);
    add(p.paletteOffset, kPaletteBytes, NamedBlock::Kind::PaletteBlock, id.otherHalf());
  };
  addPicture(kTitlePicture, BlockId::start(StartItem::TitlePicture));
  addPicture(kIssuePicture, BlockId::start(StartItem::IssuePicture));
  add(kIntroductionDocument.documentOffset, kIntroductionDocument.documentLength, NamedBlock::Kind::Document,
      BlockId::start(StartItem::IntroductionDocument));
  add(kClosingDocument.documentOffset, kClosingDocument.documentLength, NamedBlock::Kind::Document,
      BlockId::start(StartItem::ClosingDocument));
  for (MenuId id : allMenus()) {
    const Menu& m = menu(id);
    add(m.layout.screenOffset, kScreenBytes, NamedBlock::Kind::MenuScreen, BlockId::screenOf(id));
    for (std::size_t i = 0; i < m.entries.size(); ++i) {
      const MenuEntry& e = m.entries[i];
      const BlockId entry = BlockId::entryOf(id, static_cast<int>(i + 1));
      // A submenu entry adds nothing: its screen is added when the outer loop reaches that menu.
      if (e.kind == MenuEntry::Kind::Document) {
        add(e.document.documentOffset, e.document.documentLength, NamedBlock::Kind::Document, entry);
      } else if (e.kind == MenuEntry::Kind::Picture) {
        addPicture(e.picture, entry);
      }
    }
  }
  std::sort(blocks.begin(), blocks.end(), [](const NamedBlock& a, const NamedBlock& b) { return a.offset < b.offset; });
  return blocks;
}

}  // namespace jub
