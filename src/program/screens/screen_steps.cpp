/*
 * Brackets a screen's life: both openers change mode between two retrace waits and blank the
 * palette last, so what the caller loads next stays dark until it is faded in.
 */
#include "program/screens/screen_steps.h"

#include "program/display/fader.h"
#include "program/display/registers.h"
#include "program/display/timing.h"
#include "platform/vesa.h"

namespace jub {

void openTextScreen(Pc& pc) {
  waitRetraceStart(pc);
  pc.setVideoMode(0x03);
  waitRetraceStart(pc);
  pc.setCursorShape(0x20, 0x00);
  blankPalette(pc);
}

void openPictureScreen(Pc& pc) {
  waitRetraceStart(pc);
  pc.vesaSetMode(kVesaMode101);
  waitRetraceStart(pc);
  blankPalette(pc);
}

void fadeOutScreen(Pc& pc, DataArea& data) {
  data.pacingCount = kStandardPace;
  fadeOut(pc, data);
}

}  // namespace jub
