// Scripts for walks through the program, built step by step with the virtual time of every
// step known, so that a test can look at the program at the moments that matter: the times a
// test checks at are taken from the script as it is built, never written beside it. And the
// tour of the demo issue (the program's own, src/places/tour.h) with the checks of its stops.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "container/catalogue.h"

namespace jub::testing {

class ScriptBuilder {
 public:
  void wait(double s);
  void tap(const std::string& key);
  void hold(const std::string& key, double s);
  void comment(const std::string& text) { text_ += "# " + text + "\n"; }
  void shot(const std::string& name) { text_ += "shot " + name + "\n"; }
  std::uint64_t now() const { return nowNs_; }
  // A moment just before the next step, to look at what the last one left on screen.
  std::uint64_t justBefore() const { return nowNs_ - 50'000'000; }
  // Asks for a probe (a copy of what the PC shows) at a moment fromNowS seconds after now:
  // 0 at the next step, later inside a hold or a wait, negative before it. The moments must
  // come in order; probe i of the run is the i-th asked for.
  void probe(double fromNowS = 0);
  void probeJustBefore() { probeAt(justBefore()); }
  const std::vector<std::uint64_t>& probes() const { return probes_; }
  const std::string& text() const { return text_; }

 private:
  void probeAt(std::uint64_t atNs);
  std::string text_;
  std::uint64_t nowNs_ = 0;
  std::vector<std::uint64_t> probes_;
};

// What the program should be showing at a moment of the walk.
struct TourCheck {
  enum class Kind { Menu, DocumentEnd, Picture };
  std::uint64_t atNs;
  Kind kind;
  MenuId menu = MenuId::MainMenu;  // Menu: which one, with entry highlighted
  int entry = 0;
  DocumentRef document{};          // DocumentEnd: scrolled to its end
  PictureRef picture{};            // Picture: on screen
};

// Waits that leave every screen time to fade in before a key is sent.
inline constexpr double kPictureUp = 2.0;
inline constexpr double kDocumentUp = 2.4;
inline constexpr double kMenuUp = 1.4;
// Holding Down this long reaches the end of a document of the given number of lines.
double holdToEnd(int lines);

// The demo issue's tour: every menu, every document scrolled to its end, every picture, then
// the closing document; a check at each of its stops (a menu up with its entry highlighted,
// a document at its end, a picture shown).
struct Tour {
  std::string script;
  std::vector<TourCheck> checks;
};
Tour makeTour();

}  // namespace jub::testing
