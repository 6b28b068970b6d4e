/*
 * Plans a reading of the whole issue as a flat list of actions, then plays it against the running
 * program. The constructor walks the place table and only appends actions. atRetrace carries them
 * out in turn, going on within one retrace until an action has to wait. Keys, notes and position
 * checks are logged with their times, and script turns that log into commands with relative waits.
 */
#include "places/tour.h"

#include <algorithm>
#include <cstdio>

#include "places/route.h"
#include "platform/host_view.h"

namespace jub {

namespace {
constexpr KeyCode kEsc{kScanEsc};
constexpr KeyCode kEnter{kScanEnter};
constexpr KeyCode kDown{kScanDown};

// Nanoseconds as a script's seconds, exactly (a script reads them to the nanosecond).
std::string seconds(std::uint64_t ns) {
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%09llu", static_cast<unsigned long long>(ns / 1'000'000'000),
                static_cast<unsigned long long>(ns % 1'000'000'000));
  // Nine decimals are written first, so the cut stops at the point at the latest: 1,500,000,000 ns
  // becomes 1.5, and 10 s becomes "10." and then "10", keeping its own zero.
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}
}  // namespace

// Actions hold pointers to these places, so the table must stay where it is while the tour runs.
Tour::Tour(std::span<const Place> places) : places_(places) {
  const auto items = startItems();
  for (const RouteItem& item : items) {
    const Place& p = byStem(std::string(item.stem));
    if (p.kind == Place::Kind::Picture) picture(p);
    else document(p);
  }
  menuWalk(byStem("menu-main"));
  // The walk ends with the main menu still up, and this Esc leaves it, which starts the closing
  // document.
  tap("Esc", kEsc);
  const Place& closing = byStem("99-closing");
  note(closing, "played by itself to the end of the issue");
  add({Action::Kind::Up, &closing, "", {}, 0, true});
}

// The stem must be in the table, since the result is dereferenced at once; this goes for the fixed
// names and for every link's target.
const Place& Tour::byStem(const std::string& stem) const { return *findPlace(places_, stem); }

void Tour::note(const Place& p, const std::string& what) {
  add({Action::Kind::Note, &p, p.stem + (p.displayName() != p.stem ? ": " + p.displayName() : "") + (what.empty() ? "" : ", " + what)});
}

void Tour::tap(const std::string& name, KeyCode key, bool leavesDocument) {
  Action a{Action::Kind::Tap, nullptr, name, key};
  a.leavesDocument = leavesDocument;
  add(std::move(a));
}

// A picture, closed with a key once it has been shown.
void Tour::picture(const Place& p) {
  note(p);
  add({Action::Kind::Up, &p, "", {}, 0, true});
  add({Action::Kind::Pause, nullptr, "", {}, kPictureShownNs});
  add({Action::Kind::AtEnd, &p, ""});
  tap("Space", kAnyKey);
}

// Down is held between two pauses, so both the first and the last view stay up for a while. The
// Esc is marked as leaving a document, which makes step watch for a viewer that stays black.
void Tour::document(const Place& p) {
  note(p);
  add({Action::Kind::Up, &p, "", {}, 0, true});
  add({Action::Kind::Pause, nullptr, "", {}, kDocumentPauseNs});
  add({Action::Kind::HoldToEnd, &p, ""});
  add({Action::Kind::Pause, nullptr, "", {}, kDocumentPauseNs});
  add({Action::Kind::AtEnd, &p, ""});
  tap("Esc", kEsc, true);
}

// Plans the menu's entries in order and calls itself for sub-menus. A single Down between entries
// is enough because the bar is expected where it was left: after entry 2 closes, one Down reaches
// entry 3.
void Tour::menuWalk(const Place& screen) {
  note(screen);
  add({Action::Kind::Up, &screen, "", {}, 0, true, 1});
  for (std::size_t k = 0; k < screen.links.size(); ++k) {
    add({Action::Kind::Pause, nullptr, "", {}, kMenuPauseNs});
    if (k > 0) {
      tap("Down", kDown);
      add({Action::Kind::Pause, nullptr, "", {}, kBarPauseNs});
    }
    tap("Enter", kEnter);
    const Place& target = byStem(screen.links[k].target);
    switch (target.kind) {
      case Place::Kind::Document: document(target); break;
      case Place::Kind::Picture: picture(target); break;
      case Place::Kind::MenuScreen:
        menuWalk(target);
        // The inner walk leaves its menu open after the last entry, so the way back up is planned
        // here.
        tap("Esc", kEsc);
        break;
    }
    add({Action::Kind::Note, nullptr, "back to " + screen.stem});
    add({Action::Kind::Up, &screen, "", {}, 0, false, static_cast<int>(k + 1)});
  }
  add({Action::Kind::Pause, nullptr, "", {}, kMenuPauseNs});
}

// The release is sent ahead with its later time, so the log can run out of time order. With downNs
// 0 the key stays down, and the caller must release it.
void Tour::press(HostView& view, const std::string& name, KeyCode key, std::uint64_t atNs, std::uint64_t downNs) {
  view.keyEvent(atNs, key, true);
  log_.push_back({Logged::Kind::Press, atNs, name});
  if (downNs == 0) return;
  view.keyEvent(atNs + downNs, key, false);
  log_.push_back({Logged::Kind::Release, atNs + downNs, name});
}

// Waiting for a document's next screen: a viewer that took its Esc in its loop waits, on a
// black screen, for one more key.
bool Tour::stuck(HostView& view) {
  if (!watchStuck_) return false;
  const auto& dac = view.dacEntries();
  if (!std::all_of(dac.begin(), dac.end(), [](std::uint8_t c) { return c == 0; })) {
    blackSince_ = 0;
    return false;
  }
  const std::uint64_t now = view.lastRetraceNs();
  // Zero stands for not black so far; the first black retrace starts the clock, and any colour
  // clears it again.
  if (blackSince_ == 0) blackSince_ = now;
  if (now - blackSince_ < kStuckNs) return false;
  log_.push_back({Logged::Kind::Note, now, "the viewer waits for a key after its fade-out"});
  press(view, "Space", kAnyKey, now, kKeyDownNs);
  screen_.awaitNext(view);
  // Disarmed after the extra key, so each document left gets at most one.
  watchStuck_ = false;
  return true;
}

// Returns true once the action is complete; false means it is tried again at the next retrace, so
// waiting actions must not repeat what they have begun.
bool Tour::step(HostView& view, const Action& a) {
  const std::uint64_t now = view.lastRetraceNs();
  switch (a.kind) {
    case Action::Kind::Note:
      log_.push_back({Logged::Kind::Note, now, a.text});
      return true;
    case Action::Kind::Up:
      if (!screen_.read(view, a.place->offset)) {
        stuck(view);
        return false;
      }
      watchStuck_ = false;
      if (!screen_.up(view)) return false;
      stops_.push_back({Stop::Kind::Up, now, a.place, a.highlighted, a.where});
      if (a.where) log_.push_back({Logged::Kind::Where, now, ""});
      return true;
    case Action::Kind::Pause:
      return now - since_ >= a.ns;
    case Action::Kind::Tap:
      press(view, a.text, a.key, now, kKeyDownNs);
      // Reads made before the tap are ruled out here, so returning to a menu needs a fresh read of
      // its block.
      screen_.awaitNext(view);
      watchStuck_ = a.leavesDocument;
      blackSince_ = 0;
      return true;
    case Action::Kind::HoldToEnd: {
      const int last = lastTopLine(a.place->lines());
      // holding_ keeps Down from being pressed anew at each retrace. A document whose last top
      // line is 1 has nowhere to scroll and is done at once.
      if (!holding_) {
        if (last <= 1) return true;
        press(view, "Down", kDown, now, 0);  // released once the view is at its end
        holding_ = true;
      }
      if (PlaceTracker::topLine(view) < last) return false;
      view.keyEvent(now, kDown, false);
      log_.push_back({Logged::Kind::Release, now, "Down"});
      holding_ = false;
      return true;
    }
    case Action::Kind::AtEnd:
      stops_.push_back({Stop::Kind::AtEnd, now, a.place, 0, false});
      return true;
  }
  return true;
}

// Returns true while the tour has more to do, and false once it is finished or has given up.
bool Tour::atRetrace(HostView& view) {
  while (!done() && !gaveUp_) {
    if (!begun_) {
      // The clock starts afresh for each action, so pauses and the give-up limit are measured from
      // its first try, not from the start of the tour.
      since_ = view.lastRetraceNs();
      begun_ = true;
    }
    if (!step(view, actions_[next_])) {
      if (view.lastRetraceNs() - since_ >= kGiveUpNs) gaveUp_ = true;
      return !gaveUp_;
    }
    ++next_;
    begun_ = false;
  }
  return false;
}

std::string Tour::script() const {
  std::vector<Logged> log = log_;
  // Puts releases logged ahead into their place in time; being stable, the sort keeps entries of
  // the same moment in the order they were logged.
  std::stable_sort(log.begin(), log.end(), [](const Logged& a, const Logged& b) { return a.atNs < b.atNs; });
  std::string text = "# A reading of the whole issue: every menu, every entry, every document to its end.\n";
  std::uint64_t t = 0;
  // Waits are relative to the time the script has reached: events at 1.5 s and 2 s give "wait 1.5"
  // and "wait 0.5". An event already passed adds no wait.
  const auto waitUntil = [&](std::uint64_t atNs) {
    if (atNs > t) text += "wait " + seconds(atNs - t) + "\n";
    t = std::max(t, atNs);
  };
  for (std::size_t i = 0; i < log.size(); ++i) {
    const Logged& e = log[i];
    switch (e.kind) {
      case Logged::Kind::Note: text += "# " + e.text + "\n"; break;
      case Logged::Kind::Where:
        waitUntil(e.atNs);
        text += "where\n";
        break;
      case Logged::Kind::Release:
        waitUntil(e.atNs);
        text += "release " + e.text + "\n";
        break;
      case Logged::Kind::Press: {
        // A press whose release follows with only comments between is a tap or a hold.
        std::size_t j = i + 1;
        while (j < log.size() && log[j].kind == Logged::Kind::Note) ++j;
        waitUntil(e.atNs);
        // A pair becomes one command, a tap if it lasted exactly kKeyDownNs and otherwise a hold
        // with its length. With another event in between, press and release are written
        // separately.
        if (j < log.size() && log[j].kind == Logged::Kind::Release && log[j].text == e.text) {
          const std::uint64_t down = log[j].atNs - e.atNs;
          text += down == kKeyDownNs ? "tap " + e.text + "\n" : "hold " + e.text + " " + seconds(down) + "\n";
          for (std::size_t n = i + 1; n < j; ++n) text += "# " + log[n].text + "\n";
          // The command itself takes up the time until the release, so the clock moves there and
          // the release entry is skipped.
          t = log[j].atNs;
          i = j;
        } else {
          text += "press " + e.text + "\n";
        }
        break;
      }
    }
  }
  return text;
}

}  // namespace jub
