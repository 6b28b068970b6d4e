// The palette fader. Every screen fades in from black and out to black over 64 steps; a step
// is one pacing wait (pacingCount polls), then the DAC receives targetPalette scaled by
// fadeLevel: each component v written as (v x fadeLevel) >> 6, entry 0 first, the DAC index
// 0 before and after. A fade-in writes levels 0 to 63 and leaves fadeLevel at 64; a fade-out
// writes 63 to 0 and leaves it at -1.
//   captureSavedPalette   savedPalette := the DAC (read index 0, 768 reads, read index 0).
//   fadeInStep/OutStep    one step; fadeLevel + 1 / - 1.
//   fadeOut               fadeLevel := 63, steps until -1.
//   readPalette           targetPalette := 768 bytes from paletteHandle; fadeLevel := 0; close.
//   loadPaletteAndFadeIn  readPalette, then steps until fadeLevel is 64.
#pragma once

#include "program/data_area.h"
#include "platform/pc.h"

namespace jub {

// The highest level a fade-in writes: the colours a screen keeps once it has faded in.
inline constexpr int kLastFadeInLevel = 63;

// A palette component v as the DAC receives it at a fade level: (v x level) >> 6.
constexpr std::uint8_t fadedComponent(std::uint8_t value, int level) {
  return static_cast<std::uint8_t>(static_cast<std::uint16_t>(value * level) >> 6);
}

void captureSavedPalette(Pc& pc, DataArea& data);
void fadeInStep(Pc& pc, DataArea& data);
void fadeOutStep(Pc& pc, DataArea& data);
void fadeOut(Pc& pc, DataArea& data);
void readPalette(Pc& pc, DataArea& data);
void loadPaletteAndFadeIn(Pc& pc, DataArea& data);

}  // namespace jub
