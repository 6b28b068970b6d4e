// VGA raster timing: where the beam is at a virtual time, and the input status register 3DAh.
//   Mode 3:    28.322 MHz, 100 character clocks of 9 dots, 449 lines (400 visible), 70.087 Hz.
//   Mode 101h: 25.175 MHz, 100 character clocks of 8 dots, 525 lines (480 visible), 59.94 Hz.
//   3DAh bit 3: vertical retrace (two lines from the retrace start line).
//   3DAh bit 0: display disabled: horizontal blanking (character clocks 80 to 97) or any line
//               below the visible ones.
// A mode set restarts the raster: line 0 begins at the moment of the set.
#pragma once

#include <cstdint>

namespace jub {

struct RasterTiming {
  std::uint64_t dotClockKhz;
  int dotsPerChar;
  int charsPerLine;
  int linesPerFrame;
  int visibleLines;
  int retraceStartLine;
  int retraceLines;
  int blankStartChar;
  int blankEndChar;

  std::uint64_t dotsPerLine() const { return static_cast<std::uint64_t>(dotsPerChar) * charsPerLine; }
  std::uint64_t dotsPerFrame() const { return dotsPerLine() * linesPerFrame; }
};

inline constexpr RasterTiming kMode3Timing{28322, 9, 100, 449, 400, 412, 2, 80, 98};
inline constexpr RasterTiming kMode101Timing{25175, 8, 100, 525, 480, 490, 2, 80, 98};

inline constexpr std::uint8_t kStatusDisplayDisabled = 0x01;
inline constexpr std::uint8_t kStatusVerticalRetrace = 0x08;

class Raster {
 public:
  Raster(const RasterTiming& timing, std::uint64_t nowNs) { restart(timing, nowNs); }

  void restart(const RasterTiming& timing, std::uint64_t nowNs);
  const RasterTiming& timing() const { return timing_; }

  // Bits 3 and 0 of 3DAh at nowNs. Times must not go backwards between calls.
  std::uint8_t status(std::uint64_t nowNs) {
    if (nowNs >= cachedFromNs_ && nowNs < cachedUntilNs_) return cachedStatus_;
    return computeStatus(nowNs);
  }
  // The first instant after nowNs at which status may read otherwise than at nowNs.
  std::uint64_t statusHoldsUntil(std::uint64_t nowNs) {
    status(nowNs);
    return cachedUntilNs_;
  }
  // Scan line (0 to linesPerFrame - 1) being drawn at nowNs.
  int lineAt(std::uint64_t nowNs) const;
  // First instant at or after nowNs where a frame starts (line 0) / a vertical retrace starts.
  std::uint64_t nextFrameStart(std::uint64_t nowNs) const { return nextAt(nowNs, 0); }
  std::uint64_t nextRetraceStart(std::uint64_t nowNs) const {
    return nextAt(nowNs, timing_.dotsPerLine() * timing_.retraceStartLine);
  }
  // Length of one frame, rounded to the nanosecond.
  std::uint64_t frameNs() const { return timeOfDot(timing_.dotsPerFrame()) - epochNs_; }

 private:
  std::uint64_t dotAt(std::uint64_t nowNs) const;
  std::uint64_t timeOfDot(std::uint64_t dot) const;
  std::uint64_t nextAt(std::uint64_t nowNs, std::uint64_t dotInFrame) const;
  std::uint8_t computeStatus(std::uint64_t nowNs);

  RasterTiming timing_;
  std::uint64_t epochNs_ = 0;
  std::uint8_t cachedStatus_ = 0;
  std::uint64_t cachedFromNs_ = 0;
  std::uint64_t cachedUntilNs_ = 0;
};

}  // namespace jub
