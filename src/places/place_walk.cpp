/*
 * Lays out the key route in the constructor as steps, each a screen's block offset and the keys it
 * takes, then plays them from atRetrace. A step waits for its block to be read, then for the
 * colours to settle, taps its keys and gives way to the next. Past the last step the target's own
 * block is awaited and arrive ends the walk, holding Down first where a line is wanted.
 */
#include "places/place_walk.h"

#include <algorithm>

#include "platform/host_view.h"

namespace jub {

namespace {
constexpr KeyCode kAnyKey{0x39};  // Space
constexpr KeyCode kEsc{kScanEsc};
constexpr KeyCode kEnter{kScanEnter};
constexpr KeyCode kDown{kScanDown};

std::vector<KeyCode> choose(int entry) {
  std::vector<KeyCode> keys(static_cast<std::size_t>(std::max(0, entry - 1)), kDown);
  keys.push_back(kEnter);
  return keys;
}
}  // namespace

PlaceWalk::PlaceWalk(std::span<const Place> places, const Place& target, int line)
    : tracker_(places), target_(target) {
  if (target.kind == Place::Kind::Document && line > 1) targetTop_ = std::min(line, lastTopLine(target.lines()));
  using Stage = Place::Stage;
  const Stage stage = target.stage;
  // These tests rely on the order in which Stage is declared: a menu target gets all three steps,
  // the introduction only the two for the pictures.
  if (stage > Stage::TitlePicture) steps_.push_back({kTitlePicture.pixelOffset, {kAnyKey}});
  if (stage > Stage::IssuePicture) steps_.push_back({kIssuePicture.pixelOffset, {kAnyKey}});
  if (stage > Stage::Introduction) steps_.push_back({kIntroductionDocument.documentOffset, {kEsc}});
  if (stage == Stage::Menus || stage == Stage::LeavingMenus) {
    // Each menu of the route comes up at its entry 1: a level is entered afresh.
    MenuId id = MenuId::MainMenu;
    for (int entry : target.entries) {
      const Menu& m = menu(id);
      steps_.push_back({m.layout.screenOffset, choose(entry)});
      const MenuEntry& e = m.entries[static_cast<std::size_t>(entry - 1)];
      if (e.kind != MenuEntry::Kind::SubMenu) break;
      id = e.subMenu;
    }
  }
  if (stage == Stage::LeavingMenus) steps_.push_back({menu(MenuId::MainMenu).layout.screenOffset, {kEsc}});
}

void PlaceWalk::send(HostView& view, std::uint64_t atNs, KeyCode key, bool pressed) {
  view.keyEvent(atNs, key, pressed);
  keys_.push_back({atNs, key, pressed});
}

// Sends the whole sequence at one retrace with later times: keys go down 0, 100 and 200 ms on,
// each up 80 ms later, before the next.
void PlaceWalk::tap(HostView& view, const std::vector<KeyCode>& keys) {
  std::uint64_t t = view.lastRetraceNs();
  for (KeyCode k : keys) {
    send(view, t, k, true);
    send(view, t + kTapNs, k, false);
    t += kKeyEveryNs;
  }
}

// Each call replaces lastDac_, so a second call in the same retrace would count one frame twice as
// still.
bool PlaceWalk::screenUp(const HostView& view) {
  const auto& dac = view.dacEntries();
  const bool still = std::equal(dac.begin(), dac.end(), lastDac_.begin());
  std::copy(dac.begin(), dac.end(), lastDac_.begin());
  const bool black = std::all_of(dac.begin(), dac.end(), [](std::uint8_t c) { return c == 0; });
  stillFrames_ = still && !black ? stillFrames_ + 1 : 0;
  return stillFrames_ >= 2 || view.lastRetraceNs() - readAtNs_ >= kUpAfterNs;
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
  if (view.lastRetraceNs() >= kGiveUpNs) {
    if (holding_) send(view, view.lastRetraceNs(), kDown, false);
    done_ = true;
    return false;
  }
  const HostView::BlockRead& read = view.lastBlockRead();
  if (!seen_) {
    const std::uint32_t awaited = next_ < steps_.size() ? steps_[next_].screen : target_.offset;
    // An older read of the awaited offset does not count: the count must have passed the one noted
    // at the last tap.
    if (read.count <= readsBefore_ || read.offset != awaited) return true;
    seen_ = true;
    readAtNs_ = read.atNs;
    stillFrames_ = 0;
  }
  if (next_ == steps_.size()) {
    done_ = arrive(view);
    return !done_;
  }
  if (!screenUp(view)) return true;
  tap(view, steps_[next_].keys);
  ++next_;
  readsBefore_ = read.count;
  seen_ = false;
  return true;
}

// The walk keeps a reference to the place found, so the table behind places must outlive it.
std::unique_ptr<PlaceWalk> walkToNamed(std::span<const Place> places, std::string_view name) {
  const auto parsed = parsePlaceName(name);
  const Place* target = parsed ? findPlace(places, parsed->stem) : nullptr;
  if (target == nullptr) return nullptr;
  return std::make_unique<PlaceWalk>(places, *target, parsed->line);
}

}  // namespace jub
