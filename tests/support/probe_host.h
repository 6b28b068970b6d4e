// The one host of the tests: a script host (keys at virtual times, shots) that also looks at
// the PC. A host sees only the PC's HostView; this one inspects more (registers, the keyboard
// buffer, the port trace), so the test hands it the Pc it watches: watch(pc) once the Pc is
// built, before virtual time runs. At the first retrace at or after each probe time it copies what a test wants to
// check; it keeps every retrace's time, raster line, frameChanged() and text view, and every
// frame when asked; it traces ports between two times; and it calls a test's own check at
// every retrace.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/script/script_host.h"
#include "container/blocks.h"
#include "platform/pc.h"
#include "platform/ports.h"

namespace jub::testing {

struct Probe {
  std::uint64_t atNs = 0;
  std::vector<std::uint8_t> textMemory;
  std::array<std::uint8_t, VgaCrtc::kRegisterCount> crtc{};
  std::array<std::uint8_t, 768> dac{};
  VideoMode mode = VideoMode::Text3;
  int bufferedKeys = 0;
  int openHandles = 0;

  std::uint8_t ch(int row, int col) const { return textMemory[row * kRowBytes + col * 2]; }
  std::uint8_t attr(int row, int col) const { return textMemory[row * kRowBytes + col * 2 + 1]; }
  std::uint16_t startAddress() const { return static_cast<std::uint16_t>(crtc[kCrtcStartHigh] << 8 | crtc[kCrtcStartLow]); }
};

// The scroll position a text frame was drawn with: the latched start address and preset row
// scan, as a scan line of the text below row 0 (start address 80, row scan 0 is scan line 0).
struct FrameView {
  std::uint64_t atNs = 0;
  int scanLine = 0;
};

// What the host saw at one retrace.
struct Retrace {
  std::uint64_t atNs = 0;
  int line = 0;          // the raster line the host was called on
  bool changed = false;  // what frameChanged() said
  std::uint64_t calledNs = 0;  // the PC's time at the call: that of the access that reached the retrace
};

class ProbeHost : public ScriptHost {
 public:
  explicit ProbeHost(Script script = {}, std::vector<std::uint64_t> probeTimes = {})
      : ScriptHost(std::move(script)), times_(std::move(probeTimes)) {}

  // The Pc this host drives, for what the HostView does not show.
  void watch(Pc& pc) { pc_ = &pc; }
  void atRetrace(HostView& view) override;
  const std::vector<Probe>& probes() const { return probes_; }
  // Every text frame's view, in order.
  const std::vector<FrameView>& views() const { return views_; }
  const std::vector<Retrace>& retraces() const { return retraces_; }
  // Keeps every frame from now on (frames()[i] is the frame of the i-th retrace kept).
  void keepFrames() { keepFrames_ = true; }
  const std::vector<Frame>& frames() const { return frames_; }
  void clearRecords() {
    frames_.clear();
    retraces_.clear();
  }
  // Called at every retrace, after the script's steps and before the probes.
  void onRetrace(std::function<void(Pc&)> check) { check_ = std::move(check); }
  // Port tracing on from the first retrace at or after fromNs to the first at or after toNs.
  void traceBetween(std::uint64_t fromNs, std::uint64_t toNs, std::vector<std::uint16_t> ports = {}) {
    traceFrom_ = fromNs;
    traceTo_ = toNs;
    tracePorts_ = std::move(ports);
  }

 private:
  std::uint64_t traceFrom_ = ~0ull;
  std::uint64_t traceTo_ = ~0ull;
  std::vector<std::uint16_t> tracePorts_;
  bool tracing_ = false;
  std::vector<std::uint64_t> times_;
  std::vector<Probe> probes_;
  std::vector<FrameView> views_;
  std::vector<Retrace> retraces_;
  bool keepFrames_ = false;
  std::vector<Frame> frames_;
  std::function<void(Pc&)> check_;
  Pc* pc_ = nullptr;
};

// Counts display polls in a run of status register reads the way paceDisplay makes them:
// reads until bit 3 is clear, then until bit 0 is clear.
long countPolls(const std::vector<PortAccess>& trace, std::uint64_t fromNs, std::uint64_t toNs);

// The components written by each DAC sequence of a trace (write index, components, index).
std::vector<std::vector<std::uint8_t>> dacSequences(const std::vector<PortAccess>& trace);

}  // namespace jub::testing
