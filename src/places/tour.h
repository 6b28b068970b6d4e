// A whole reading of an issue, made live as a reader would make it, from its table of places
// and the program's route: the start items, then every menu in order with each entry opened
// (a document held Down from its top to its end with a pause at either end, a picture shown
// for five seconds, a sub-menu walked the same way and left with Esc), and the main menu left
// with Esc, so that the closing document plays by itself to the end of the issue.
//   Each key goes in once its screen is up (ScreenUp, as the walk to a place judges it), at
// the retrace it is judged up or a pause after it, so the tour guesses no waits and is right
// the first time, on any issue and at any speed. A document left with Esc whose viewer had
// already taken that Esc from the BIOS buffer in its loop waits for one more key after its
// fade-out: a screen that stays black for kStuckNs with nothing read gets a Space, as a
// reader would press one. A screen that never comes (a damaged issue) ends the tour there
// after kGiveUpNs.
//   Its key log is a script (script(): a comment naming each screen, a `where` once it is
// up, the keys at their exact virtual moments) that replays the same reading; stops() says
// when each screen was up and when each document or picture had been shown to its end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "places/place_tracker.h"
#include "places/places.h"
#include "places/screen_up.h"
#include "platform/scan_codes.h"

namespace jub {

class HostView;

class Tour {
 public:
  static constexpr std::uint64_t kPictureShownNs = 5'000'000'000;
  static constexpr std::uint64_t kDocumentPauseNs = 1'000'000'000;  // before the hold and after it
  static constexpr std::uint64_t kMenuPauseNs = 600'000'000;        // on a menu before each entry
  static constexpr std::uint64_t kBarPauseNs = 400'000'000;         // after Down, before Enter
  static constexpr std::uint64_t kKeyDownNs = 80'000'000;           // a tap, as a script's
  static constexpr std::uint64_t kStuckNs = 400'000'000;
  static constexpr std::uint64_t kGiveUpNs = 60'000'000'000;

  struct Stop {
    enum class Kind { Up, AtEnd };  // a screen is up; a document or picture shown to its end
    Kind kind = Kind::Up;
    std::uint64_t atNs = 0;
    const Place* place = nullptr;
    int highlighted = 0;  // a menu's: the entry highlighted then
    bool where = false;   // the script says `where` here
  };

  explicit Tour(std::span<const Place> places);

  // At a retrace: presses what the tour needs now. False once the closing document's block
  // has been read after the main menu was left (the rest plays by itself), or the tour gave up.
  bool atRetrace(HostView& view);
  bool done() const { return next_ >= actions_.size(); }
  bool gaveUp() const { return gaveUp_; }
  const std::vector<Stop>& stops() const { return stops_; }
  // The script that replays the tour as far as it has gone.
  std::string script() const;

 private:
  struct Action {
    enum class Kind { Note, Up, Pause, Tap, HoldToEnd, AtEnd };
    Kind kind;
    const Place* place = nullptr;
    std::string text;          // Note: the comment; Tap: the key's name
    KeyCode key{};
    std::uint64_t ns = 0;      // Pause
    bool where = false;        // Up: the script says where once it is up
    int highlighted = 0;       // Up, on a menu
    bool leavesDocument = false;  // Tap: Esc out of a document (its viewer may wait for a key)
  };
  struct Logged {
    enum class Kind { Note, Where, Press, Release };
    Kind kind;
    std::uint64_t atNs;
    std::string text;  // the note, or the key's name
  };

  const Place& byStem(const std::string& stem) const;
  void add(Action action) { actions_.push_back(std::move(action)); }
  void note(const Place& p, const std::string& what = "");
  void tap(const std::string& name, KeyCode key, bool leavesDocument = false);
  void picture(const Place& p);
  void document(const Place& p);
  void menuWalk(const Place& screen);
  // Runs the action begun at since_; true once it is complete.
  bool step(HostView& view, const Action& a);
  // key pressed at atNs, and released downNs later (0: held, the caller releases it), logged.
  void press(HostView& view, const std::string& name, KeyCode key, std::uint64_t atNs, std::uint64_t downNs);
  bool stuck(HostView& view);

  std::span<const Place> places_;
  std::vector<Action> actions_;
  std::size_t next_ = 0;
  std::uint64_t since_ = 0;       // when the action in hand began
  bool begun_ = false;            // it has begun (since_ is set)
  ScreenUp screen_;
  bool watchStuck_ = false;       // since an Esc out of a document, until its next screen is read
  std::uint64_t blackSince_ = 0;  // the screen all black since then (0: not black)
  bool holding_ = false;
  bool gaveUp_ = false;
  std::vector<Stop> stops_;
  std::vector<Logged> log_;
};

}  // namespace jub
