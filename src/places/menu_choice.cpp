/*
 * Turns a pending choice into single key presses: aim_ holds the entry the last key should reach,
 * and nothing more is sent until highlightedEntry shows it there.
 */
#include "places/menu_choice.h"

#include "places/screen_text.h"
#include "platform/host_view.h"
#include "platform/scan_codes.h"

namespace jub {

void MenuChoice::atRetrace(HostView& view, const Place* onScreen) {
  // Runs even with no choice pending, so that up_ misses none of the retrace calls.
  const bool up = up_.atRetrace(view);
  if (menu_ == nullptr) return;
  if (onScreen != menu_) {
    menu_ = nullptr;  // the reader went elsewhere meanwhile
    return;
  }
  const std::uint64_t now = view.lastRetraceNs();
  if (!up || now < releasedNs_) return;
  const int highlighted = highlightedEntry(*menu_, view);
  if (highlighted == 0) return;
  if (highlighted != seen_) seen_ = highlighted, seenSinceNs_ = now;
  if (aim_ == 0 || (highlighted != aim_ && now - seenSinceNs_ >= kLostNs)) aim_ = highlighted;
  if (highlighted != aim_) return;  // the key sent is on its way
  KeyCode key{kScanEnter};
  // With the bar on 2 and entry_ 4: Down aims at 3, Down at 4, then Enter.
  if (aim_ != entry_) {
    key = KeyCode{aim_ < entry_ ? kScanDown : kScanUp};
    aim_ += aim_ < entry_ ? 1 : -1;
  }
  view.keyEvent(now, key, true);
  view.keyEvent(now + kChoiceKeyDownNs, key, false);
  releasedNs_ = now + kChoiceKeyDownNs;
  if (key.code == kScanEnter) menu_ = nullptr, aim_ = 0;
}

}  // namespace jub
