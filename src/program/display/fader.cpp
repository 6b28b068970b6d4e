/*
 * Fades the screen by rewriting all 768 DAC components, scaled by fadeLevel, once per step. Each
 * step waits as long as pacingCount says, so callers set that first, and targetPalette must hold
 * the full colours.
 */
#include "program/display/fader.h"

#include "program/container_file.h"
#include "program/display/timing.h"
#include "platform/ports.h"

namespace jub {

namespace {

void writeScaledPalette(Pc& pc, const DataArea& data) {
  pc.out(kDacWriteIndex, 0);
  // At level 32 a component of 42 goes out as 42 x 32 >> 6 = 21.
  for (std::uint8_t v : data.targetPalette) pc.out(kDacData, fadedComponent(v, data.fadeLevel));
  pc.out(kDacWriteIndex, 0);
}

// One step of either fade: a pacing wait, the palette at fadeLevel, the level moved on.
void fadeStep(Pc& pc, DataArea& data, int change) {
  paceDisplay(pc, data);
  writeScaledPalette(pc, data);
  // The level moves after the write, so a fade-in shows level 0 first and ends one above the last
  // level written.
  data.fadeLevel = static_cast<std::int16_t>(data.fadeLevel + change);
}

}  // namespace

void captureSavedPalette(Pc& pc, DataArea& data) {
  pc.out(kDacReadIndex, 0);
  for (std::uint8_t& v : data.savedPalette) v = pc.in(kDacData);
  pc.out(kDacReadIndex, 0);
}

void fadeInStep(Pc& pc, DataArea& data) { fadeStep(pc, data, +1); }

void fadeOutStep(Pc& pc, DataArea& data) { fadeStep(pc, data, -1); }

void fadeOut(Pc& pc, DataArea& data) {
  data.fadeLevel = kLastFadeInLevel;
  while (data.fadeLevel != -1) fadeOutStep(pc, data);
}

void readPalette(Pc& pc, DataArea& data) {
  // paletteHandle must already be open, with containerPosition at the palette, because the read is
  // checked against it.
  readContainer(pc, data, data.paletteHandle, data.targetPalette);
  data.fadeLevel = 0;
  pc.dosClose(data.paletteHandle);
}

void loadPaletteAndFadeIn(Pc& pc, DataArea& data) {
  readPalette(pc, data);
  while (data.fadeLevel != 64) fadeInStep(pc, data);
}

}  // namespace jub
