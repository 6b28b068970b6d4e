/*
 * Records the PC's state at each retrace and turns raw port traces into polls, palette sequences
 * and CRTC writes. At a retrace the script's steps run first, then the test's own check, then
 * tracing is switched, and due probes are copied last, so a probe sees what the check did.
 */
#include "support/probe_host.h"

#include <algorithm>
#include <stdexcept>

#include "platform/host_view.h"
#include "platform/ports.h"

namespace jub::testing {

void ProbeHost::atRetrace(HostView& view) {
  if (pc_ == nullptr) throw std::logic_error("a ProbeHost must be given the Pc it watches (watch) before time runs");
  Pc& pc = *pc_;
  const std::uint64_t t = view.lastRetraceNs();
  retraces_.push_back({t, pc.rasterLine(), view.frameChanged(), view.now()});  // before a shot takes the frame
  ScriptHost::atRetrace(view);
  if (keepFrames_) frames_.push_back(view.frame());
  if (check_) check_(pc);
  if (pc.mode() == VideoMode::Text3) {
    // Start address 240 with row scan 5 gives (3 - 1) * 16 + 5 = 37.
    views_.push_back({t, (pc.latchedStartAddress() / 80 - 1) * 16 + pc.latchedPresetRowScan()});
  }
  // The switch happens only at retraces, so a window that lies wholly between two of them never
  // opens.
  if (!tracing_ && t >= traceFrom_ && t < traceTo_) {
    tracing_ = true;
    pc.tracePorts(true, tracePorts_);
  } else if (tracing_ && t >= traceTo_) {
    pc.tracePorts(false, tracePorts_);
    traceFrom_ = ~0ull;
  }
  // One retrace may serve several probe times; each gets its own copy, which keeps probes_[i]
  // paired with times_[i]. The times must ascend, since a later one in front would hold back those
  // behind it.
  while (probes_.size() < times_.size() && times_[probes_.size()] <= pc.lastRetraceNs()) {
    Probe p;
    p.atNs = pc.lastRetraceNs();
    p.textMemory.assign(pc.textMemory().begin(), pc.textMemory().end());
    for (int i = 0; i < VgaCrtc::kRegisterCount; ++i) p.crtc[i] = pc.crtc().reg(i);
    p.dac = pc.dac().entries();
    p.mode = pc.mode();
    p.bufferedKeys = pc.keyboard().bufferedKeys();
    p.openHandles = pc.openHandles();
    probes_.push_back(std::move(p));
  }
}

long countPolls(const std::vector<PortAccess>& trace, std::uint64_t fromNs, std::uint64_t toNs) {
  long polls = 0;
  bool retraceOver = false;
  for (const PortAccess& a : trace) {
    if (a.write || a.port != kInputStatus || a.atNs < fromNs || a.atNs > toNs) continue;
    // One read settles only one of the two conditions: the values 08, 00, 01, 00 make one poll,
    // completed by the last read.
    if (!retraceOver) {
      retraceOver = (a.value & 0x08) == 0;
    } else if ((a.value & 0x01) == 0) {
      ++polls;
      retraceOver = false;
    }
  }
  return polls;
}

std::vector<std::vector<std::uint8_t>> dacSequences(const std::vector<PortAccess>& trace) {
  std::vector<std::vector<std::uint8_t>> out;
  bool open = false;
  for (const PortAccess& a : trace) {
    if (!a.write) continue;
    if (a.port == kDacWriteIndex) {
      if (!open) out.emplace_back();
      // Index writes alternately open and close a sequence, so a trace that starts between the two
      // would pair them wrongly.
      open = !open;
    } else if (a.port == kDacData && !out.empty()) {
      out.back().push_back(a.value);
    }
  }
  return out;
}

}  // namespace jub::testing

#include "support/screen_run.h"

namespace jub::testing {

std::vector<CrtcWrite> crtcWrites(const std::vector<PortAccess>& trace) {
  std::vector<CrtcWrite> writes;
  // The selected index carries over to later data writes. The trace must include the index port,
  // or the writes are all put down to register 0.
  std::uint8_t index = 0;
  for (const PortAccess& a : trace) {
    if (!a.write) continue;
    if (a.port == kCrtcIndex) index = a.value;
    if (a.port == kCrtcData) writes.push_back({a.atNs, index, a.value});
  }
  return writes;
}

}  // namespace jub::testing
