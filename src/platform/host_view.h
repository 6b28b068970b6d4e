// What a host sees of the emulated PC and may do to it: the PC as the monitor, the keyboard
// and the issue file's reader show it from outside. The Pc hands its host this view, not
// itself, so a host cannot reach the program's side (ports, BIOS, DOS, memory writes) by
// mistake in the middle of the program's own call.
//   Time: the virtual clock, the start of the retrace now running and a frame's length.
//   Screen: the frame just drawn and whether it changed, the DAC's colours as they stand, the
//   video mode, text memory and the scroll position latched for the frame (what a text
//   mirror and the table of places read).
//   Keys: key events in, at this retrace's time or later.
//   The issue: which block the program last began to read (see Pc::lastBlockRead).
// Tests that inspect more (registers, ports, the keyboard buffer) hold the Pc itself.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/pc.h"

namespace jub {

class HostView {
 public:
  explicit HostView(Pc& pc) : pc_(pc) {}

  std::uint64_t now() const { return pc_.now(); }
  std::uint64_t lastRetraceNs() const { return pc_.lastRetraceNs(); }
  std::uint64_t frameNs() const { return pc_.frameNs(); }

  // The frame drawn up to the retrace now starting; valid inside Host::atRetrace.
  const Frame& frame() { return pc_.frame(); }
  // Whether frame() would differ from the frame it last produced.
  bool frameChanged() const { return pc_.frameChanged(); }
  const std::array<std::uint8_t, 768>& dacEntries() const { return pc_.dac().entries(); }
  VideoMode mode() const { return pc_.mode(); }
  std::span<const std::uint8_t> textMemory() const { return pc_.textMemory(); }
  std::uint16_t latchedStartAddress() const { return pc_.latchedStartAddress(); }
  std::uint8_t latchedPresetRowScan() const { return pc_.latchedPresetRowScan(); }

  void keyEvent(std::uint64_t atNs, KeyCode key, bool pressed) { pc_.keyEvent(atNs, key, pressed); }

  using BlockRead = Pc::BlockRead;
  const BlockRead& lastBlockRead() const { return pc_.lastBlockRead(); }

 private:
  Pc& pc_;
};

}  // namespace jub
