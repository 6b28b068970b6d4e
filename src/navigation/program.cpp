/*
 * Plays the reading in a fixed order: two pictures, the introduction, the menus until the
 * outermost is left, the closing document, then the exit to DOS. The screens take what they show
 * from the shared DataArea, so its fields must be set before each call.
 */
#include "navigation/program.h"

#include "display/fader.h"
#include "display/timing.h"
#include "platform/errors.h"
#include "screens/document_viewer.h"
#include "screens/menu_screen.h"
#include "screens/picture_viewer.h"

namespace jub {

void runMenuLevel(Pc& pc, DataArea& d, MenuId id, int level) {
  if (level >= kMaxMenuLevels) throw ProgrammingError("menus nested deeper than three levels");
  const Menu& m = menu(id);
  d.levelSelection[level] = 1;
  for (;;) {
    d.menuLayout = m.layout;
    // A submenu overwrites the shared selection, so each level restores its own from
    // levelSelection and comes back to the entry last opened.
    d.menuSelection = d.levelSelection[level];
    runMenu(pc, d);
    d.levelSelection[level] = d.menuSelection;
    if (d.menuSelection == 0) return;
    // Zero has already returned, so entry - 1 can't wrap; a selection past the end takes the last
    // entry (9 in a menu of 5 gives 5).
    const std::size_t entry = d.menuSelection < m.layout.entryCount ? d.menuSelection : m.layout.entryCount;
    const MenuEntry& e = m.entries[entry - 1];
    switch (e.kind) {
      case MenuEntry::Kind::Document:
        d.documentRef = e.document;
        viewDocument(pc, d);
        break;
      case MenuEntry::Kind::Picture:
        d.pictureRef = e.picture;
        showPicture(pc, d);
        break;
      case MenuEntry::Kind::SubMenu: runMenuLevel(pc, d, e.subMenu, level + 1); break;
    }
  }
}

void runProgram(Pc& pc, DataArea& d) {
  waitRetraceStart(pc);
  pc.setVideoMode(0x03);
  waitRetraceStart(pc);
  captureSavedPalette(pc, d);
  d.pictureRef = kTitlePicture;
  showPicture(pc, d);
  d.pictureRef = kIssuePicture;
  showPicture(pc, d);
  d.documentRef = kIntroductionDocument;
  viewDocument(pc, d);
  runMenuLevel(pc, d, MenuId::MainMenu, 0);
  d.autoScroll = 1;
  d.documentRef = kClosingDocument;
  viewDocument(pc, d);
  waitRetraceStart(pc);
  pc.setVideoMode(0x03);
  pc.dosTerminate(0);
}

}  // namespace jub
