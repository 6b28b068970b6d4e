/*
 * Writes script text and keeps a clock beside it, so that checks and probes can be placed at times
 * known while the script is being built. TourWriter uses the builder to walk the menus depth
 * first, adding a check before the key that leaves each screen. The clock is right only if each
 * step adds the time the script host really spends on it.
 */
#include "support/tour.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace jub::testing {

namespace {
std::string number(double s) {
  char text[32];
  // Prints six significant digits, so 2.0 becomes "2". A value with more digits would be rounded
  // in the text but not in the clock.
  std::snprintf(text, sizeof text, "%g", s);
  return text;
}
std::uint64_t ns(double s) { return static_cast<std::uint64_t>(std::llround(s * 1e9)); }
}  // namespace

void ScriptBuilder::wait(double s) {
  text_ += "wait " + number(s) + "\n";
  nowNs_ += ns(s);
}

void ScriptBuilder::tap(const std::string& key) {
  text_ += "tap " + key + "\n";
  // A tap counts as 80 ms; a different length in the script host would shift every later check.
  nowNs_ += 80'000'000;
}

void ScriptBuilder::hold(const std::string& key, double s) {
  text_ += "hold " + key + " " + number(s) + "\n";
  nowNs_ += ns(s);
}

void ScriptBuilder::probe(double fromNowS) {
  // Signed arithmetic lets a negative offset reach the test below instead of wrapping to a huge
  // time.
  const std::int64_t atNs = static_cast<std::int64_t>(nowNs_) + std::llround(fromNowS * 1e9);
  if (atNs < 0) throw std::logic_error("a probe before the script's start");
  probeAt(static_cast<std::uint64_t>(atNs));
}

void ScriptBuilder::probeAt(std::uint64_t atNs) {
  // Equal times are allowed. ProbeHost takes probes in list order, so an earlier time must not
  // follow a later one.
  if (!probes_.empty() && atNs < probes_.back()) throw std::logic_error("probes asked for out of order");
  probes_.push_back(atNs);
}

// Allows 0.1 s for each line past the first 23, plus half a second, rounded up to a tenth: 123
// lines give 10.5 s.
double holdToEnd(int lines) { return std::ceil((lines - 23) * 0.1 * 10 + 5) / 10; }

namespace {

class TourWriter {
 public:
  Tour tour;
  ScriptBuilder b;

  void picture(const PictureRef& p, const std::string& key) {
    b.wait(kPictureUp);
    tour.checks.push_back({b.justBefore(), TourCheck::Kind::Picture, {}, 0, {}, p});
    b.tap(key);
  }

  void document(const DocumentRef& d) {
    b.wait(kDocumentUp);
    b.hold("Down", holdToEnd(d.documentLength / 160));
    // The check lies 50 ms before the next step, so this wait places it 50 ms after Down is
    // released rather than inside the hold.
    b.wait(0.1);
    tour.checks.push_back({b.justBefore(), TourCheck::Kind::DocumentEnd, {}, 0, d, {}});
    b.tap("Esc");
  }

  void menuShown(MenuId id, int entry) {
    b.wait(kMenuUp);
    tour.checks.push_back({b.justBefore(), TourCheck::Kind::Menu, id, entry, {}, {}});
  }

  // Expects the menu to open with entry 1 highlighted, and to show entry k again after the screen
  // it opened is left. It calls itself for submenus, so it ends only if no menu leads back to one
  // above it.
  void walk(MenuId id) {
    const Menu& m = menu(id);
    b.comment(std::string(m.name));
    menuShown(id, 1);
    for (int k = 1; k <= m.layout.entryCount; ++k) {
      if (k > 1) {
        b.tap("Down");
        b.wait(0.1);
      }
      b.tap("Enter");
      const MenuEntry& e = m.entries[k - 1];
      switch (e.kind) {
        case MenuEntry::Kind::Document: document(e.document); break;
        // Odd entries are left with Space and even ones with Esc, so both keys get used.
        case MenuEntry::Kind::Picture: picture(e.picture, k % 2 ? "Space" : "Esc"); break;
        case MenuEntry::Kind::SubMenu:
          walk(e.subMenu);
          b.tap("Esc");
          break;
      }
      menuShown(id, k);
    }
  }
};

}  // namespace

Tour makeTour() {
  TourWriter w;
  w.b.comment("The full tour of the demo issue: every menu, every document to its end, every picture.");
  w.b.comment("TitlePicture");
  w.picture(kTitlePicture, "Space");
  w.b.comment("IssuePicture");
  w.b.wait(0.4);
  w.picture(kIssuePicture, "Enter");
  w.b.comment("IntroductionDocument");
  w.b.wait(0.4);
  w.document(kIntroductionDocument);
  w.walk(MenuId::MainMenu);
  w.b.comment("Leaving MainMenu: the closing document plays by itself, and the program ends.");
  w.b.tap("Esc");
  w.tour.script = w.b.text();
  return w.tour;
}

}  // namespace jub::testing
