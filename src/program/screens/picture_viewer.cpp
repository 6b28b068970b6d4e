/*
 * Shows one picture by copying its pixels bank by bank into the display window and fading in its
 * palette, then waits for a key and restores text mode. The window check comes before the mode
 * change, so a refused granularity leaves the display mode as it was.
 */
#include "program/screens/picture_viewer.h"

#include <string>

#include "program/container_file.h"
#include "program/display/fader.h"
#include "program/display/registers.h"
#include "program/display/timing.h"
#include "platform/errors.h"
#include "platform/vesa.h"
#include "program/screens/screen_steps.h"

namespace jub {

void showPicture(Pc& pc, DataArea& data) {
  pc.vesaModeInfo(kVesaMode101, data.modeInfo);
  const auto granularity = static_cast<std::uint8_t>(data.modeInfo[4] & 0xFF);
  // Zero is tested first, which keeps the remainder from dividing by zero.
  if (granularity == 0 || 64 % granularity != 0) {
    throw ProgrammingError("window granularity of " + std::to_string(granularity) + " KB does not divide 64 KB");
  }
  openPictureScreen(pc);
  const std::uint16_t handle = openContainerAt(pc, data, data.pictureRef.pixelOffset);
  delayTicks(pc);
  for (std::uint8_t bank = 0; bank < 5; ++bank) {
    // Window positions count in granularity units: 64 KB gives positions 0 to 4, while 4 KB gives
    // 0, 16, 32, 48 and 64.
    const auto unitsPerBank = static_cast<std::uint8_t>(64 / granularity);
    const auto position = static_cast<std::uint16_t>(bank * unitsPerBank);
    pc.vesaWindow(0x00, 0x00, position);
    // A full bank of 65,536 bytes does not fit a 16-bit count, hence the extra read of one byte.
    readContainer(pc, data, handle, 0xFFFF, {Pc::kWindowSegment, 0x0000});
    readContainer(pc, data, handle, 1, {Pc::kWindowSegment, 0xFFFF});
  }
  pc.dosClose(handle);
  data.paletteHandle = openContainerAt(pc, data, data.pictureRef.paletteOffset);
  data.fadeLevel = 0;
  data.pacingCount = kStandardPace;
  loadPaletteAndFadeIn(pc, data);
  pc.biosReadKey();
  fadeOutScreen(pc, data);
  waitRetraceStart(pc);
  pc.setVideoMode(0x03);
}

}  // namespace jub
