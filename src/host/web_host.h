// The reader in a web page. The program runs on the page's thread and yields to the browser at
// every vertical retrace (ASYNCIFY): there the host takes the keys the page queued, hands each
// frame that changed to the page, and sleeps until the wall clock has caught up with virtual
// time, so a busy-waiting program costs almost nothing.
//   Frames: converted to RGBA and drawn by the page into a canvas of the frame's own size,
//   which it scales into its 4:3 box (presentationFor).
//   Idle: once the screen has not changed for kIdleAfterNs, a sleep runs up to kIdleSlackMs
//   longer, and the retraces it skipped are run back to back on waking; a key or a change of
//   visibility wakes it at once. Keys keep their wall-clock times in virtual time, so nothing
//   the program sees depends on how long the host slept.
//   Hidden tab: the program is held at a retrace, no frame is drawn; shown again, the wall
//   clock is taken up from there, with no burst of catch-up frames.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host.h"
#include "host/host_keys.h"
#include "platform/frame.h"

namespace jub {

class WebHost : public Host {
 public:
  static constexpr std::uint64_t kIdleAfterNs = 1'000'000'000;
  static constexpr double kIdleSlackMs = 100;
  static constexpr double kMaxLagMs = 500;

  void attach(Pc& pc) override;
  void atRetrace(Pc& pc) override;

  // From the page, between two retraces. Returns whether the key is one the PC has.
  bool queueKey(int tableIndex, bool down, double wallMs);
  void setHidden(bool hidden) { hidden_ = hidden; }
  // Ends the reading at the next retrace: Pc's run ends with ProgramExit{kStopped}.
  void stop() { stopping_ = true; }
  static constexpr int kStopped = -1;

 private:
  struct QueuedKey {
    KeyCode key;
    bool down;
    double wallMs;
  };
  void takeKeys(Pc& pc);
  void present();
  void keepPace(Pc& pc);
  std::uint64_t virtualAt(double wallMs) const;

  std::vector<QueuedKey> queued_;
  HeldKeys heldKeys_;
  Frame shown_;  // the frame last handed to the page
  std::vector<std::uint32_t> rgba_;
  bool hidden_ = false;
  bool stopping_ = false;
  bool pagePending_ = false;  // a frame changed while hidden
  double wallStartMs_ = 0;
  std::uint64_t virtualStartNs_ = 0;
  std::uint64_t lastChangeNs_ = 0;
};

}  // namespace jub
