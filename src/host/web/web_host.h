// The reader in a web page. The program runs on the page's thread and yields to the browser at
// every vertical retrace (ASYNCIFY): there the host sleeps until the page's clock reaches the
// retrace's moment (WallClockPacer, a lag cap of kMaxLagNs), so a busy-waiting program costs
// almost nothing, then takes the keys the page queued and hands the frame, if it changed, to
// the page. The page's clock is the wall clock, or for a test one held still that moves only
// when the test says (no lag cap then: the program runs exactly up to it).
//   Frames: rendered in the bytes a canvas takes (R, G, B, A: the reading's pixel order) and
//   drawn by the page from where the PC keeps the frame, which stays put until the next
//   retrace, into a canvas of the frame's own size: only the rows the drawing changed (all of
//   them when the frame changed size). The browser enlarges it into its 4:3 box (presentationFor).
//   Idle: once the screen has not changed for kIdleAfterNs, a sleep runs up to kIdleSlackMs
//   longer, and the retraces it skipped are run back to back on waking; a key or a change of
//   visibility wakes it at once. Keys keep their wall-clock times in virtual time, so nothing
//   the program sees depends on how long the host slept.
//   Hidden tab: the program is held at a retrace, no frame is drawn; shown again, the wall
//   clock is taken up from there, with no burst of catch-up frames.
//   Places: a reading may start at a place (walkTo): the walk there is neither drawn nor paced.
//   The page is told the place on screen (Module.jubPage.atPlace) when a new block is read, and
//   when a document's top line has changed and then held still for kLineStillNs.
//   An issue read on demand: a DOS read waits (beforeFileRead) until the page has fetched the
//   bytes it covers; the wait is wall-clock time only, so the program sees the same bytes at
//   the same virtual time. Until the bytes the table of places reads have arrived (menu
//   screens and headings lie all over the file, and the page fetches them ahead of the rest),
//   the table is not known: places and screen text are told from the moment the page hands
//   the table over (usePlaces).
//   Taps: chooseEntry opens an entry of the menu on screen with the keys a reader presses
//   (MenuChoice), at the program's own pace.
//   Screen text: the page keeps the screen in words for screen readers (ScreenText), told
//   to it (Module.jubPage.screen) as a menu or a picture comes (its block read: a tap during
//   its fade-in aims at it), at once when a menu's highlight moves to another entry, so a tap
//   can follow the bar, and once a document's lines in view have held still for kTextStillNs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/reading_host.h"
#include "host/host_keys.h"
#include "host/wall_clock_pacer.h"
#include "places/menu_choice.h"
#include "places/place_tracker.h"
#include "places/place_walk.h"
#include "platform/frame.h"
#include "platform/host_view.h"

namespace jub {

// Whether the page holds count bytes at offset of the issue file (all of them once it has
// arrived).
bool pageHas(std::uint32_t offset, std::uint32_t count);

class WebHost : public ReadingHost {
 public:
  static constexpr std::uint64_t kIdleAfterNs = 1'000'000'000;
  static constexpr double kIdleSlackMs = 100;
  static constexpr std::int64_t kMaxLagNs = 500'000'000;  // the pacer's lag cap
  static constexpr std::uint64_t kLineStillNs = 500'000'000;
  static constexpr std::uint64_t kTextStillNs = 500'000'000;

  // places: the table, which must outlive the reading; empty while it is not known.
  explicit WebHost(std::span<const Place> places) : tracker_(places), placesKnown_(!places.empty()) {}

  void atRetrace(HostView& view) override;
  // Waits for the page to have the bytes; a download that failed ends the reading (kStopped).
  void beforeFileRead(std::uint32_t offset, std::size_t count) override;
  // The table of places, once the bytes it reads have arrived; it must outlive the reading.
  void usePlaces(std::span<const Place> places);

  // From the page, between two retraces. Returns whether the key is one the PC has.
  bool queueKey(int tableIndex, bool down, double wallMs);
  void setHidden(bool hidden) { hidden_ = hidden; }
  // A tap on entry k's bar of menu (its stem, as the screen text named it): the menu opens it
  // (MenuChoice) from the next retrace, if it is still on screen then.
  void chooseEntry(std::string menu, int entry) { chosenMenu_ = std::move(menu), chosen_ = entry; }
  // The screen in words as it stood at the last retrace (ScreenText::json); "" for none.
  std::string screenNow();
  // Ends the reading at the next retrace: Pc's run ends with ProgramExit{kStopped}.
  void stop() { stopping_ = true; }
  static constexpr int kStopped = -1;

 private:
  struct QueuedKey {
    KeyCode key;
    bool down;
    double wallMs;
  };
  void begin(HostView& view) override;  // the wall clock starts here
  void detach(HostView& view) override;  // the page draws the frame it still owes
  void takeKeys(HostView& view);
  void present();
  void keepPace(HostView& view);
  void reportPlace(HostView& view);
  void reportScreen(HostView& view);

  std::vector<QueuedKey> queued_;
  std::optional<HostView> view_;  // the PC's, from begin to detach: what screenNow reads
  std::string chosenMenu_;
  int chosen_ = 0;  // an entry the page chose, for the next retrace
  MenuChoice choice_;
  HeldKeys heldKeys_;
  // The frame last taken, which the page draws from where it lies (RGBA bytes), its serial
  // (a drawing of a new size follows on from none, so all its rows come), and the rows of it
  // the page has yet to draw (none: dirtyEnd_ <= dirtyFirst_).
  struct Shown {
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
  } shown_;
  std::uint64_t takenSerial_ = 0;
  int dirtyFirst_ = 0, dirtyEnd_ = 0;
  bool hidden_ = false;
  bool stopping_ = false;
  WallClockPacer pacer_{kMaxLagNs};
  std::uint64_t lastChangeNs_ = 0;
  PlaceTracker tracker_;
  bool placesKnown_ = false;
  const Place* reportedBlock_ = nullptr;
  PlaceName reported_;         // the place the page was last told
  PlaceName seen_;             // the place at the last retrace
  std::uint64_t seenSinceNs_ = 0;
  // The screen text by what it depends on: the block, a document's top line, a menu's highlight.
  struct ScreenKey {
    const Place* block = nullptr;
    int line = 0;
    int highlighted = 0;
    bool operator==(const ScreenKey&) const = default;
  };
  ScreenKey screenTold_;
  ScreenKey screenSeen_;
  std::uint64_t screenSeenSinceNs_ = 0;
};

}  // namespace jub
