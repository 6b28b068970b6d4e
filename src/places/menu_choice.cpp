#include "places/menu_choice.h"

#include <cstdlib>

#include "places/screen_text.h"
#include "platform/host_view.h"
#include "platform/scan_codes.h"

namespace jub {

void MenuChoice::atRetrace(HostView& view, const Place* onScreen) {
  if (menu_ == nullptr) return;
  if (onScreen != menu_) {
    menu_ = nullptr;  // the reader went elsewhere meanwhile
    return;
  }
  const std::uint64_t now = view.lastRetraceNs();
  if (now < releasedNs_) return;
  const int highlighted = highlightedEntry(*menu_, view);
  if (highlighted == 0) return;
  if (highlighted != seen_) seen_ = highlighted, seenSinceNs_ = now;
  // The keys sent wait in the keyboard's buffer until the program takes them; a bar that has
  // stood still for kLostNs short of where they lead lost them.
  if (aim_ == 0 || (highlighted != aim_ && now - seenSinceNs_ >= kLostNs)) aim_ = highlighted;
  KeyCode key{kScanEnter};
  if (aim_ != entry_) {
    if (std::abs(aim_ - highlighted) >= kKeysAhead) return;
    key = KeyCode{aim_ < entry_ ? kScanDown : kScanUp};
    aim_ += aim_ < entry_ ? 1 : -1;
  } else if (highlighted != entry_) {
    return;  // on its way
  }
  view.keyEvent(now, key, true);
  view.keyEvent(now + kChoiceKeyDownNs, key, false);
  releasedNs_ = now + kChoiceKeyDownNs;
  if (key.code == kScanEnter) menu_ = nullptr, aim_ = 0;
}

}  // namespace jub
