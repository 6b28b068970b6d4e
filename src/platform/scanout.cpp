#include "platform/scanout.h"

#include <algorithm>

namespace jub {

namespace {
bool blinkPhaseOn(std::uint64_t frames) { return (frames / 16) % 2 == 0; }   // 16 frames on, 16 off
bool cursorPhaseOn(std::uint64_t frames) { return (frames / 8) % 2 == 0; }   // 8 on, 8 off
}  // namespace

void Scanout::restart(const VgaCrtc& crtc, VgaDac& dac, std::span<const std::uint8_t> textMemory) {
  dac.beginFrame();
  std::copy(textMemory.begin(), textMemory.end(), textAtFrameStart_.begin());
  textWrites_.clear();
  latchedStart_ = crtc.startAddress();
  topOfFrame(crtc);
  ++generation_;
}

void Scanout::topOfFrame(const VgaCrtc& crtc) {
  const std::uint8_t prs = crtc.presetRowScan();
  const std::uint16_t lc = crtc.lineCompare();
  if (prs != latchedPresetRowScan_ || lc != latchedLineCompare_) ++generation_;
  latchedPresetRowScan_ = prs;
  latchedLineCompare_ = lc;
}

void Scanout::afterRetrace(const VgaCrtc& crtc, VgaDac& dac, std::span<const std::uint8_t> textMemory) {
  if (!dac.changesThisFrame().empty()) ++generation_;
  dac.beginFrame();
  if (!textWrites_.empty()) {  // the next frame shows them from its top: it differs from this one
    ++generation_;
    std::copy(textMemory.begin(), textMemory.end(), textAtFrameStart_.begin());
    textWrites_.clear();
  }
  if (crtc.startAddress() != latchedStart_) ++generation_;
  latchedStart_ = crtc.startAddress();
}

void Scanout::textWritten(std::size_t offset, std::span<const std::uint8_t> bytes, int line, bool frameOut) {
  ++generation_;
  if (frameOut) {  // the next frame begins with them
    std::copy(bytes.begin(), bytes.end(), textAtFrameStart_.begin() + static_cast<std::ptrdiff_t>(offset));
    return;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    textWrites_.push_back({line, static_cast<std::uint16_t>(offset + i), bytes[i]});
  }
}

const Frame& Scanout::frame(const Display& d) {
  if (frameReady_) return frame_;
  rendered_.generation = generation_;
  rendered_.blinkPhaseOn = blinkPhaseOn(d.retraceCount);
  rendered_.cursorPhaseOn = cursorPhaseOn(d.retraceCount);
  if (d.text) {
    TextScanout s;
    s.memory = textAtFrameStart_;
    s.writes = textWrites_;
    s.startAddress = latchedStart_;
    s.presetRowScan = latchedPresetRowScan_;
    s.lineCompare = latchedLineCompare_;
    s.cursorEnabled = d.crtc.cursorEnabled();
    s.cursorLocation = d.crtc.cursorLocation();
    s.cursorStart = d.crtc.cursorStart();
    s.cursorEnd = d.crtc.cursorEnd();
    s.cursorPhaseOn = rendered_.cursorPhaseOn;
    s.blinkPhaseOn = rendered_.blinkPhaseOn;
    rendered_.used = renderText(s, d.dac, frame_);
  } else {
    renderGraphics(d.pixels, d.dac, frame_);
    rendered_.used = {};
  }
  frameReady_ = true;
  return frame_;
}

bool Scanout::frameChanged(std::uint64_t retraceCount) const {
  if (rendered_.generation != generation_) return true;
  if (rendered_.used.blinkingCell && rendered_.blinkPhaseOn != blinkPhaseOn(retraceCount)) return true;
  return rendered_.used.cursor && rendered_.cursorPhaseOn != cursorPhaseOn(retraceCount);
}

}  // namespace jub
