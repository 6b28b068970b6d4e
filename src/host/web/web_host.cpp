#include "host/web/web_host.h"

#include <algorithm>
#include <limits>

#include "host/new_frame.h"
#include "host/web/page.h"

#include "places/route.h"
#include "places/screen_text.h"
#include "platform/errors.h"
#include "platform/host_view.h"

namespace jub {

namespace {
// The page's clock (milliseconds) in the pacer's nanoseconds.
std::int64_t nsOfMs(double ms) { return static_cast<std::int64_t>(ms * 1e6); }
std::int64_t wallNowNs() { return nsOfMs(jub_now_ms()); }
}  // namespace

void WebHost::begin(HostView& view) {
  // A held clock is never late by the machine's doing: the program runs all the way up to it.
  if (jub_clock_held() != 0) pacer_ = WallClockPacer(std::numeric_limits<std::int64_t>::max());
  pacer_.start(wallNowNs(), view.now());
  lastChangeNs_ = view.now();
  view_.emplace(view);
}

std::string WebHost::screenNow() {
  if (!view_ || !placesKnown_) return "";
  const Place* block = tracker_.block(*view_);
  return block != nullptr ? screenTextOf(*block, *view_).json() : "";
}

void WebHost::atRetrace(HostView& view) {
  if (stopping_) throw ProgramExit{kStopped};
  if (walking(view)) return;
  if (placesKnown_) {
    reportPlace(view);
    reportScreen(view);
  }
  // This retrace's frame is on screen from now until the next one: only the rows that differ
  // from those last handed to the page go there.
  ChangedRows rows;
  if (takeFrameInPlace(view, takenSerial_, rows)) {
    const Frame& frame = view.frame();
    shown_ = {frame.pixels.data(), frame.width, frame.height};
    // Rows not yet handed over (the tab was hidden) stay among those to draw.
    dirtyFirst_ = dirtyEnd_ > dirtyFirst_ ? std::min(dirtyFirst_, rows.first) : rows.first;
    dirtyEnd_ = std::max(dirtyEnd_, rows.end);
    if (!hidden_) present();
    lastChangeNs_ = view.lastRetraceNs();
  }
  // The program waits here for the next retrace's moment, so a key that comes meanwhile lands
  // at its own moment in the frame to come, never behind the program's time.
  keepPace(view);
  if (stopping_) throw ProgramExit{kStopped};
  takeKeys(view);
  if (placesKnown_) {
    const Place* block = tracker_.block(view);
    // A tap aimed at a menu that has left the screen meanwhile opens nothing.
    if (chosen_ > 0 && block != nullptr && block->kind == Place::Kind::MenuScreen && block->stem == chosenMenu_) {
      choice_.choose(*block, chosen_);
    }
    chosen_ = 0;
    choice_.atRetrace(view, block);
  }
}

void WebHost::detach(HostView&) {
  view_.reset();
  jub_draw_now();
}

bool pageHas(std::uint32_t offset, std::uint32_t count) { return jub_has(offset, count) != 0; }

void WebHost::beforeFileRead(std::uint32_t offset, std::size_t count) {
  if (pageHas(offset, static_cast<std::uint32_t>(count))) return;
  if (jub_need(offset, static_cast<double>(count)) == 0) throw ProgramExit{kStopped};
}

void WebHost::usePlaces(std::span<const Place> places) {
  tracker_ = PlaceTracker(places);
  placesKnown_ = !places.empty();
  reportedBlock_ = nullptr;
  reported_ = {};
  seen_ = {};
  screenTold_ = {};
  screenSeen_ = {};
}

void WebHost::reportPlace(HostView& view) {
  const Place* block = tracker_.block(view);
  if (block == nullptr) return;
  const PlaceName now = *tracker_.at(view);
  if (now != seen_) {
    seen_ = now;
    seenSinceNs_ = view.lastRetraceNs();
  }
  const bool newBlock = block != reportedBlock_;
  if (!newBlock && (seen_ == reported_ || view.lastRetraceNs() - seenSinceNs_ < kLineStillNs)) return;
  reportedBlock_ = block;
  reported_ = seen_;
  std::string trail;
  for (const std::string& stem : trailTo(tracker_.places(), *block)) trail += (trail.empty() ? "" : "\n") + stem;
  jub_place(reported_.text().c_str(), block->displayName().c_str(), block->parent.c_str(), trail.c_str());
}

void WebHost::reportScreen(HostView& view) {
  const Place* block = tracker_.block(view);
  if (block == nullptr) return;
  ScreenKey key{block, 0, 0};
  if (block->kind == Place::Kind::Document) key.line = PlaceTracker::topLine(view);
  if (block->kind == Place::Kind::MenuScreen) key.highlighted = highlightedEntry(*block, view);
  if (key != screenSeen_) {
    screenSeen_ = key;
    screenSeenSinceNs_ = view.lastRetraceNs();
  }
  if (key == screenTold_) return;
  // A new menu or picture is told as it comes (a tap during its fade-in aims at it, a screen
  // reader names it), and so is a move of a menu's highlight; a document once its lines stand
  // (they come into text memory after its read, and its view is set up after that).
  const bool newScreen = key.block != screenTold_.block && block->kind != Place::Kind::Document;
  const bool highlightMoved = !newScreen && key.highlighted != 0;
  if (!newScreen && !highlightMoved && view.lastRetraceNs() - screenSeenSinceNs_ < kTextStillNs) return;
  screenTold_ = key;
  jub_screen(screenTextOf(*block, view).json().c_str());
}

bool WebHost::queueKey(int tableIndex, bool down, double wallMs) {
  const auto table = hostKeyTable();
  if (tableIndex < 0 || static_cast<std::size_t>(tableIndex) >= table.size()) return false;
  queued_.push_back({table[tableIndex].key, down, wallMs});
  return true;
}

void WebHost::takeKeys(HostView& view) {
  for (const QueuedKey& k : queued_) heldKeys_.deliver(view, k.key, k.down, std::max(view.lastRetraceNs(), pacer_.virtualAt(nsOfMs(k.wallMs))));
  queued_.clear();
}

void WebHost::present() {
  if (dirtyEnd_ <= dirtyFirst_) return;
  jub_present(shown_.pixels, shown_.width, shown_.height, dirtyFirst_, dirtyEnd_ - dirtyFirst_);
  dirtyFirst_ = dirtyEnd_ = 0;
}

void WebHost::keepPace(HostView& view) {
  if (hidden_) {
    while (hidden_ && !stopping_) jub_wait(60'000);
    present();  // what changed while hidden
    // Take the wall clock up from here: the time hidden is not caught up.
    pacer_.start(wallNowNs(), view.lastRetraceNs());
    return;
  }
  // Until the next retrace is due. Behind by more than the lag cap (the browser held the page
  // back), the clock moves on.
  const std::int64_t lead = pacer_.lead(view.lastRetraceNs() + view.frameNs(), wallNowNs());
  if (lead > 0) {
    const bool idle = view.lastRetraceNs() - lastChangeNs_ >= kIdleAfterNs && queued_.empty() && !choice_.pending();
    jub_wait(static_cast<double>(lead) / 1e6 + (idle ? kIdleSlackMs : 0));
  }
}

}  // namespace jub
