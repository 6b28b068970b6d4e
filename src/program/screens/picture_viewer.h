// The picture viewer: one picture in VESA mode 101h (640 x 480, 256 colours). The pixels go
// from the issue file straight into display memory through the 64 KB window, five banks of
// two reads each (65,535 bytes, then 1 byte into the window's last cell), while the palette is
// black; then the picture's own palette is read through a second opening and faded in. Any
// key, taken through the BIOS, fades it out again; text mode 3 is restored.
// Input, from the data area: pictureRef. A window granularity of 0, or one that does not
// divide 64, is refused as a programming error (the emulated adapter never offers one).
#pragma once

#include "program/data_area.h"
#include "platform/pc.h"

namespace jub {

void showPicture(Pc& pc, DataArea& data);

}  // namespace jub
