// The steps every screen begins and ends with, in the order the port traces show:
//   openTextScreen   wait for a retrace, set mode 3, wait for a retrace, hide the cursor
//                    (cursor shape 20h, 00h), blank the palette
//   openPictureScreen  wait for a retrace, set VESA mode 101h, wait for a retrace, blank the
//                    palette
//   fadeOutScreen    the 64 steps to black, each paced by the standard count
#pragma once

#include "platform/pc.h"
#include "program/data_area.h"

namespace jub {

void openTextScreen(Pc& pc);
void openPictureScreen(Pc& pc);
void fadeOutScreen(Pc& pc, DataArea& data);

}  // namespace jub
