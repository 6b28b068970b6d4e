#include "platform/vga_raster.h"

namespace jub {

void Raster::restart(const RasterTiming& timing, std::uint64_t nowNs) {
  timing_ = timing;
  epochNs_ = nowNs;
  cachedFromNs_ = cachedUntilNs_ = 0;
}

std::uint64_t Raster::dotAt(std::uint64_t nowNs) const {
  return (nowNs - epochNs_) * timing_.dotClockKhz / 1'000'000;
}

std::uint64_t Raster::timeOfDot(std::uint64_t dot) const {
  return epochNs_ + (dot * 1'000'000 + timing_.dotClockKhz - 1) / timing_.dotClockKhz;
}

std::uint64_t Raster::nextAt(std::uint64_t nowNs, std::uint64_t dotInFrame) const {
  const std::uint64_t dpf = timing_.dotsPerFrame();
  const std::uint64_t dot = dotAt(nowNs);
  std::uint64_t target = dot / dpf * dpf + dotInFrame;
  if (target < dot || timeOfDot(target) < nowNs) target += dpf;
  return timeOfDot(target);
}

int Raster::lineAt(std::uint64_t nowNs) const {
  return static_cast<int>(dotAt(nowNs) % timing_.dotsPerFrame() / timing_.dotsPerLine());
}

std::uint8_t Raster::computeStatus(std::uint64_t nowNs) {
  const std::uint64_t dpl = timing_.dotsPerLine();
  const std::uint64_t dot = dotAt(nowNs);
  const std::uint64_t lineBase = dot / dpl * dpl;
  const int line = static_cast<int>(dot % timing_.dotsPerFrame() / dpl);
  const int chr = static_cast<int>((dot - lineBase) / timing_.dotsPerChar);

  std::uint8_t status = 0;
  if (line >= timing_.retraceStartLine && line < timing_.retraceStartLine + timing_.retraceLines) {
    status |= kStatusVerticalRetrace;
  }
  // Where the status next changes: the stretch cached runs up to there, so a wait reads on
  // through it without working it out again.
  const std::uint64_t blankStart = static_cast<std::uint64_t>(timing_.blankStartChar) * timing_.dotsPerChar;
  std::uint64_t boundary = lineBase + dpl;
  if (line >= timing_.visibleLines) {
    // Below the visible lines: until the retrace begins, until it ends, or until the frame's end.
    status |= kStatusDisplayDisabled;
    const int retraceEnd = timing_.retraceStartLine + timing_.retraceLines;
    const int next = line < timing_.retraceStartLine ? timing_.retraceStartLine : line < retraceEnd ? retraceEnd : timing_.linesPerFrame;
    boundary = lineBase + static_cast<std::uint64_t>(next - line) * dpl;
  } else if (chr < timing_.blankStartChar) {
    boundary = lineBase + blankStart;
  } else if (chr < timing_.blankEndChar) {
    status |= kStatusDisplayDisabled;
    boundary = lineBase + static_cast<std::uint64_t>(timing_.blankEndChar) * timing_.dotsPerChar;
  } else if (line + 1 < timing_.visibleLines) {
    boundary = lineBase + dpl + blankStart;  // on into the next line, up to its blanking
  }
  cachedStatus_ = status;
  cachedFromNs_ = timeOfDot(dot);
  cachedUntilNs_ = timeOfDot(boundary);
  return status;
}

}  // namespace jub
