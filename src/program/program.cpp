/*
 * Runs the screens in a fixed order and walks the menu tree by recursion. Screens take their input
 * from the shared data area, so each call is preceded by filling the fields it reads. What a menu
 * must remember across nested screens is kept per level in levelSelection.
 */
#include "program/program.h"

#include "program/display/fader.h"
#include "program/display/timing.h"
#include "platform/errors.h"
#include "program/screens/document_viewer.h"
#include "program/screens/menu_screen.h"
#include "program/screens/picture_viewer.h"

namespace jub {

void runMenuLevel(Pc& pc, DataArea& data, MenuId id, int level) {
  // Checked before levelSelection is indexed, which has one slot per level.
  if (level >= kMaxMenuLevels) throw ProgrammingError("menus nested deeper than three levels");
  const Menu& m = menu(id);
  data.levelSelection[level] = 1;
  for (;;) {
    // Layout and selection are set again on every pass, because a submenu run in between
    // overwrites both.
    data.menuLayout = m.layout;
    data.menuSelection = data.levelSelection[level];
    runMenu(pc, data);
    data.levelSelection[level] = data.menuSelection;
    // A selection of 0 means the menu was left; it returns one level up.
    if (data.menuSelection == 0) return;
    // A selection above the entry count runs the last entry: 9 in a menu of 7 gives entry 7, at
    // index 6.
    const std::size_t entry = data.menuSelection < m.layout.entryCount ? data.menuSelection : m.layout.entryCount;
    const MenuEntry& e = m.entries[entry - 1];
    switch (e.kind) {
      case MenuEntry::Kind::Document:
        data.documentRef = e.document;
        viewDocument(pc, data);
        break;
      case MenuEntry::Kind::Picture:
        data.pictureRef = e.picture;
        showPicture(pc, data);
        break;
      case MenuEntry::Kind::SubMenu: runMenuLevel(pc, data, e.subMenu, level + 1); break;
    }
  }
}

void startProgram(Pc& pc, DataArea& data) {
  waitRetraceStart(pc);
  pc.setVideoMode(0x03);
  waitRetraceStart(pc);
  captureSavedPalette(pc, data);
}

void runProgram(Pc& pc, DataArea& data) {
  startProgram(pc, data);
  data.pictureRef = kTitlePicture;
  showPicture(pc, data);
  data.pictureRef = kIssuePicture;
  showPicture(pc, data);
  data.documentRef = kIntroductionDocument;
  viewDocument(pc, data);
  runMenuLevel(pc, data, MenuId::MainMenu, 0);
  // Set only for the closing document; the viewer clears it again when it leaves.
  data.autoScroll = 1;
  data.documentRef = kClosingDocument;
  viewDocument(pc, data);
  waitRetraceStart(pc);
  pc.setVideoMode(0x03);
  pc.dosTerminate(0);
}

}  // namespace jub
