#include "places/menu_choice.h"

#include "places/place_walk.h"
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
  if (now < nextKeyNs_) return;
  const int highlighted = highlightedEntry(*menu_, view);
  if (highlighted == 0) return;
  const KeyCode key{highlighted == entry_ ? kScanEnter : highlighted < entry_ ? kScanDown : kScanUp};
  view.keyEvent(now, key, true);
  view.keyEvent(now + PlaceWalk::kTapNs, key, false);
  nextKeyNs_ = now + PlaceWalk::kKeyEveryNs;
  if (key.code == kScanEnter) menu_ = nullptr;
}

}  // namespace jub
