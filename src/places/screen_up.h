// When a screen is up, as a reader would judge it and as the walk to a place and the tour
// both do: the block it reads has been read (a read after the keys that led to it), and then
// the DAC has held still, not all black, for two frames (its fade-in has ended), or kUpAfterNs
// after the read at the latest.
#pragma once

#include <array>
#include <cstdint>

namespace jub {

class HostView;

// Whether the DAC has held still, not all black, for two frames: a screen's fade-in has ended.
class SteadyDac {
 public:
  // At each retrace: whether it holds now.
  bool atRetrace(const HostView& view);
  void restart() { stillFrames_ = 0; }

 private:
  int stillFrames_ = 0;
  std::array<std::uint8_t, 768> lastDac_{};
};

class ScreenUp {
 public:
  static constexpr std::uint64_t kUpAfterNs = 5'000'000'000;

  // From now on a screen is awaited: only a read after this retrace counts.
  void awaitNext(const HostView& view);
  // At a retrace: whether block (its offset) has been read since awaitNext.
  bool read(const HostView& view, std::uint32_t block);
  // At a retrace, once read: whether the screen is up.
  bool up(const HostView& view);
  // When its block was read.
  std::uint64_t readAtNs() const { return readAtNs_; }

 private:
  std::uint64_t readsBefore_ = 0;  // HostView::lastBlockRead().count at awaitNext
  std::uint64_t readAtNs_ = 0;
  bool seen_ = false;
  SteadyDac dac_;
};

}  // namespace jub
