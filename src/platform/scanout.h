// The scan-out: what the display latched for the frame being drawn and what it will draw.
//   Latches: the start address at the start of vertical retrace; preset row scan and line
//   compare at the top of the frame.
//   Text memory as the frame began, and the bytes written while the beam drew it (each shows
//   from the line after its write); bytes written after the frame's last line belong to the
//   next frame from its top. The DAC keeps its own log in the same way (VgaDac).
//   The change count: every write that can alter a picture advances it, so a host can tell
//   whether the next frame may differ from the one it last took (blink and cursor phases in
//   use count too).
//   When only text was written or the text scrolled (start address, preset row scan, line
//   compare) since the last frame was drawn, only the scan lines that show written cells or
//   text the frame before did not show are drawn again; the rest are kept or moved: a still
//   document whose status bar is written again at every pass costs sixteen lines a frame, and
//   a document scrolling by a scan line a frame one line more and the bar's lines moved (the
//   text slides in the frame's buffer: renderText).
//   The frame stays where it is until it is drawn again: a host may draw from it in place
//   until the next retrace, and takes it anew (data()) after each drawing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/frame.h"
#include "platform/renderer.h"
#include "platform/text_mode.h"
#include "platform/vga_crtc.h"
#include "platform/vga_dac.h"

namespace jub {

class Scanout {
 public:
  Scanout() { frame_.pixels.reserve(static_cast<std::size_t>(kPictureFrameWidth) * kPictureFrameHeight); }

  // A raster (re)started at line 0, after a mode set.
  void restart(const VgaCrtc& crtc, VgaDac& dac, std::span<const std::uint8_t> textMemory);
  void setPixelOrder(PixelOrder order) { frame_.order = order; }
  // The top of a frame: preset row scan and line compare latch.
  void topOfFrame(const VgaCrtc& crtc);
  // A vertical retrace begins: the frame drawn so far may be taken until afterRetrace.
  void beginRetrace() { frameReady_ = false; }
  // After the host has had the frame: the next frame begins with what memory and the DAC hold
  // now, and the start address latches.
  void afterRetrace(const VgaCrtc& crtc, VgaDac& dac, std::span<const std::uint8_t> textMemory);

  // Bytes of text memory at offset changed while the beam was on line; frameHandedOut: the frame
  // has already been handed out (the beam is past the start of vertical retrace).
  void textWritten(std::size_t offset, std::span<const std::uint8_t> bytes, int line, bool frameHandedOut);
  // Anything else that can change a picture: display memory, a DAC register, a CRTC register
  // other than those the scan-out latches (VgaCrtc::latchedByScanout).
  void changed() {
    ++generation_;
    otherChange_ = true;
  }

  struct DrawInputs {  // what a drawing of the frame reads besides text memory
    bool text;                                 // mode 3, else mode 101h
    const VgaCrtc& crtc;
    const VgaDac& dac;
    std::span<const std::uint8_t> pixels;      // mode 101h: display memory from its start
    std::uint64_t retraceCount;
  };
  // The frame drawn up to this retrace (rendered once, at the first call).
  const Frame& frame(const DrawInputs& d);
  // Whether frame() would differ from the frame it last produced.
  bool frameChanged(std::uint64_t retraceCount) const;

  std::uint16_t latchedStartAddress() const { return latchedStart_; }
  std::uint8_t latchedPresetRowScan() const { return latchedPresetRowScan_; }

 private:
  // The frame now holds a drawing that differs from the one it was drawn over in those rows.
  void newDrawing(std::uint64_t drawnOver, bool sameSize, int changedFirst, int changedEnd);
  // Whether a blink or cursor phase that the last drawing used has turned since.
  bool phaseChanged(std::uint64_t retraceCount) const;
  std::array<std::uint8_t, kTextMemoryBytes> textAtFrameStart_{};
  std::vector<TextWrite> textWrites_;
  std::uint16_t latchedStart_ = 0;
  std::uint8_t latchedPresetRowScan_ = 0;
  std::uint16_t latchedLineCompare_ = 0x3FF;

  void markWritten(std::size_t offset, std::size_t count);

  std::uint64_t generation_ = 1;
  // Cells written since the frame was last drawn, and whether anything else changed since.
  std::array<std::uint64_t, kTextMemoryBytes / 2 / 64> writtenCells_{};
  bool otherChange_ = true;
  Frame frame_;
  bool frameReady_ = false;
  struct Rendered {
    std::uint64_t generation = 0;
    RenderDependencies used;
    TextLayout layout;
    bool text = false;
    bool blinkPhaseOn = false;
    bool cursorPhaseOn = false;
  } rendered_;
};

}  // namespace jub
