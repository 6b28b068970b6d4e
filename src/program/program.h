// The program sequence: text mode and the text colours captured, the title picture, the issue
// picture, the introduction, the menu tree from MainMenu until it is left with Esc, the
// closing document played by itself, text mode again and the end through DOS with exit
// code 0 (ProgramExit). Every screen's input fields are written anew before every call.
#pragma once

#include "container/catalogue.h"
#include "program/data_area.h"
#include "platform/pc.h"

namespace jub {

[[noreturn]] void runProgram(Pc& pc, DataArea& data);

// The program's first steps: a retrace, text mode, a retrace, and the text colours captured
// as savedPalette (the colours every text screen fades in to).
void startProgram(Pc& pc, DataArea& data);

// The walk of one menu at the given depth (0 for MainMenu): shows it, runs the entry chosen,
// shows it again with that entry highlighted, until it is left with Esc.
void runMenuLevel(Pc& pc, DataArea& data, MenuId id, int level);

}  // namespace jub
