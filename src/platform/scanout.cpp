/*
 * Keeps a snapshot of text memory and a log of the writes made during the frame, and draws both at
 * most once per retrace. Writes advance a generation count and mark cells; frame() redraws only
 * what the marks require unless something else changed. The order is beginRetrace, frame, then
 * afterRetrace, which renews the snapshot and empties the log.
 */
#include "platform/scanout.h"

#include <algorithm>
#include <atomic>

namespace jub {

namespace {
bool blinkPhaseOn(std::uint64_t frames) { return (frames / 16) % 2 == 0; }   // 16 frames on, 16 off
bool cursorPhaseOn(std::uint64_t frames) { return (frames / 8) % 2 == 0; }   // 8 on, 8 off
// Shared by all instances and atomic, so no two drawings get the same serial. The first is 1,
// which leaves 0 free to mean drawn over nothing.
std::uint64_t newFrameSerial() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}
}  // namespace

void Scanout::restart(const VgaCrtc& crtc, VgaDac& dac, std::span<const std::uint8_t> textMemory) {
  dac.beginFrame();
  std::copy(textMemory.begin(), textMemory.end(), textAtFrameStart_.begin());
  textWrites_.clear();
  latchedStart_ = crtc.startAddress();
  topOfFrame(crtc);
  changed();
}

void Scanout::topOfFrame(const VgaCrtc& crtc) {
  const std::uint8_t prs = crtc.presetRowScan();
  const std::uint16_t lc = crtc.lineCompare();
  if (prs != latchedPresetRowScan_ || lc != latchedLineCompare_) ++generation_;  // the text moved
  latchedPresetRowScan_ = prs;
  latchedLineCompare_ = lc;
}

void Scanout::afterRetrace(const VgaCrtc& crtc, VgaDac& dac, std::span<const std::uint8_t> textMemory) {
  if (!dac.changesThisFrame().empty()) changed();
  dac.beginFrame();
  if (!textWrites_.empty()) {  // the next frame shows them from its top: it differs from this one
    ++generation_;
    std::copy(textMemory.begin(), textMemory.end(), textAtFrameStart_.begin());
    textWrites_.clear();
  }
  if (crtc.startAddress() != latchedStart_) ++generation_;  // the text moved
  latchedStart_ = crtc.startAddress();
}

// The count must be at least 1, or the last cell is computed wrongly. Offset 129 with count 2
// touches cells 64 and 65, bits 0 and 1 of word 1.
void Scanout::markWritten(std::size_t offset, std::size_t count) {
  for (std::size_t cell = offset / 2; cell <= (offset + count - 1) / 2; ++cell) writtenCells_[cell / 64] |= 1ull << (cell % 64);
}

void Scanout::textWritten(std::size_t offset, std::span<const std::uint8_t> bytes, int line, bool frameHandedOut) {
  ++generation_;
  if (bytes.empty()) return;
  markWritten(offset, bytes.size());
  if (frameHandedOut) {  // the next frame begins with them
    // afterRetrace copies memory again only when writes were logged, and these are not, so the
    // snapshot has to take them here.
    std::copy(bytes.begin(), bytes.end(), textAtFrameStart_.begin() + static_cast<std::ptrdiff_t>(offset));
    return;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    textWrites_.push_back({line, static_cast<std::uint16_t>(offset + i), bytes[i]});
  }
}

const Frame& Scanout::frame(const DrawInputs& d) {
  if (frameReady_) return frame_;
  // Only text written or moved since the last drawing, with the same blink and cursor phases
  // where it used them: the lines that show no written cell are kept or moved.
  const bool onlyTextWritten = !otherChange_ && d.text && rendered_.text && !phaseChanged(d.retraceCount);
  // Read before the drawing, which may change the frame's size, and before newDrawing replaces the
  // serial.
  const std::uint64_t drawnOver = frame_.serial;
  const bool sameSize = frame_.width == (d.text ? kTextFrameWidth : kPictureFrameWidth);
  rendered_.generation = generation_;
  rendered_.blinkPhaseOn = blinkPhaseOn(d.retraceCount);
  rendered_.cursorPhaseOn = cursorPhaseOn(d.retraceCount);
  if (d.text) {
    TextScanout s;
    s.memory = textAtFrameStart_;
    s.writes = textWrites_;
    s.layout = {latchedStart_, latchedPresetRowScan_, latchedLineCompare_};
    s.drawnWith = rendered_.layout;
    s.cursorEnabled = d.crtc.cursorEnabled();
    s.cursorLocation = d.crtc.cursorLocation();
    s.cursorStart = d.crtc.cursorStart();
    s.cursorEnd = d.crtc.cursorEnd();
    s.cursorPhaseOn = rendered_.cursorPhaseOn;
    s.blinkPhaseOn = rendered_.blinkPhaseOn;
    if (onlyTextWritten) s.redrawCells = writtenCells_;
    const RenderDependencies used = renderText(s, d.dac, frame_);
    rendered_.layout = s.layout;
    if (onlyTextWritten) {  // lines left standing keep what they used
      // A flag stays set even if its blinking cell is since overwritten; the next phase turn then
      // causes a full drawing, which sets the flags afresh.
      rendered_.used.blinkingCell = rendered_.used.blinkingCell || used.blinkingCell;
      rendered_.used.cursor = rendered_.used.cursor || used.cursor;
    } else {
      rendered_.used = used;
    }
    if (used.pixelsChanged()) newDrawing(drawnOver, sameSize, used.changedFirst, used.changedEnd);
  } else {
    renderGraphics(d.pixels, d.dac, frame_);
    rendered_.used = {};
    newDrawing(drawnOver, sameSize, 0, kPictureFrameHeight);
  }
  rendered_.text = d.text;
  otherChange_ = false;
  // Cells written during this frame show from the next frame's top: they differ there again.
  writtenCells_.fill(0);
  for (const TextWrite& w : textWrites_) markWritten(w.offset, 1);
  frameReady_ = true;
  return frame_;
}

// Called after the drawing, since a change of size reports every row up to the new height.
void Scanout::newDrawing(std::uint64_t drawnOver, bool sameSize, int changedFirst, int changedEnd) {
  frame_.serial = newFrameSerial();
  frame_.drawnOver = sameSize ? drawnOver : 0;
  frame_.changedFirst = sameSize ? changedFirst : 0;
  frame_.changedEnd = sameSize ? changedEnd : frame_.height;
}

// From retrace 20 to 24 the cursor phase turns off while the blink phase stays off, so a frame
// that showed no cursor is unchanged.
bool Scanout::phaseChanged(std::uint64_t retraceCount) const {
  if (rendered_.used.blinkingCell && rendered_.blinkPhaseOn != blinkPhaseOn(retraceCount)) return true;
  return rendered_.used.cursor && rendered_.cursorPhaseOn != cursorPhaseOn(retraceCount);
}

// The generation counts writes, not pixels: this can be true although frame() then finds no
// differing line and keeps its serial.
bool Scanout::frameChanged(std::uint64_t retraceCount) const {
  return rendered_.generation != generation_ || phaseChanged(retraceCount);
}

}  // namespace jub
