/*
 * Plays a route of keys as a state machine stepped once a retrace: await a step's screen, tap its
 * keys, move on. After the last step it awaits the target's own block, and arrive scrolls to the
 * line.
 */
#include "places/place_walk.h"

#include <algorithm>

#include "platform/host_view.h"

namespace jub {

namespace {
constexpr KeyCode kDown{kScanDown};
}  // namespace

PlaceWalk::PlaceWalk(std::span<const Place> places, const Place& target, int line)
    : tracker_(places), target_(target) {
  // A line near the end can never stand at the top; without the cap Down would stay held until
  // kGiveUpNs.
  if (target.kind == Place::Kind::Document && line > 1) targetTop_ = std::min(line, lastTopLine(target.lines()));
  steps_ = routeTo(target);
}

void PlaceWalk::send(HostView& view, std::uint64_t atNs, KeyCode key, bool pressed) {
  view.keyEvent(atNs, key, pressed);
  keys_.push_back({atNs, key, pressed});
}

void PlaceWalk::tap(HostView& view, const std::vector<KeyCode>& keys) {
  // Three keys go down at 0, 100 and 200 ms and up at 80, 180 and 280, so they never overlap.
  std::uint64_t t = view.lastRetraceNs();
  for (KeyCode k : keys) {
    send(view, t, k, true);
    send(view, t + kKeyDownNs, k, false);
    t += kKeyEveryNs;
  }
}

// The place's block has been read: the walk ends, or holds Down towards the line.
bool PlaceWalk::arrive(HostView& view) {
  if (targetTop_ > 1 && !holding_) {
    send(view, view.lastRetraceNs(), kDown, true);
    holding_ = true;
  }
  if (holding_ && PlaceTracker::topLine(view) < targetTop_) return false;
  if (holding_) send(view, view.lastRetraceNs(), kDown, false);
  return true;
}

bool PlaceWalk::atRetrace(HostView& view) {
  if (done_) return false;
  // Counted in the PC's time, not from the walk's first call.
  if (view.lastRetraceNs() >= kGiveUpNs) {
    if (holding_) send(view, view.lastRetraceNs(), kDown, false);
    done_ = true;
    return false;
  }
  const std::uint32_t awaited = next_ < steps_.size() ? steps_[next_].screen : target_.offset;
  if (!screen_.read(view, awaited)) return true;
  if (next_ == steps_.size()) {
    done_ = arrive(view);
    return !done_;
  }
  if (!screen_.up(view)) return true;
  tap(view, steps_[next_].keys);
  ++next_;
  screen_.awaitNext(view);
  return true;
}

// The walk keeps references into places, which must outlive it.
std::unique_ptr<PlaceWalk> walkToNamed(std::span<const Place> places, std::string_view name) {
  const auto parsed = parsePlaceName(name);
  const Place* target = parsed ? findPlace(places, parsed->stem) : nullptr;
  if (target == nullptr) return nullptr;
  return std::make_unique<PlaceWalk>(places, *target, parsed->line);
}

}  // namespace jub
