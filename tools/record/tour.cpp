#include "tools/record/tour.h"

#include <cmath>
#include <cstdio>

namespace jub::record {

namespace {

// Seconds from the key that opens a screen until it has faded in, with room to spare.
constexpr double kPictureUp = 2.0;
constexpr double kDocumentUp = 2.4;
constexpr double kMenuUp = 1.4;
// What a viewer is given to look at.
constexpr double kPictureShown = 5.0;
constexpr double kDocumentPause = 1.0;
constexpr double kMenuPause = 0.6;
constexpr double kBarPause = 0.4;
// Holding Down moves the view a text line in 0.1 s; the viewer stops 23 lines before the end.
double holdToEnd(int lines) { return std::ceil((lines - 23) * 1.0 + 5) / 10; }

class TourWriter {
 public:
  TourWriter(std::span<const Place> places, const std::vector<double>& escLater) : places_(places), escLater_(escLater) {}

  // The places its `where` steps should name, in order, and how many documents were left
  // with Esc before each.
  std::vector<std::string> expected;
  std::vector<std::size_t> leftBefore;

  std::string write() {
    picture(byStem("picture-title"));
    picture(byStem("picture-issue"));
    document(byStem("00-introduction"));
    menuWalk(byStem("menu-main"));
    step("tap Esc");
    const Place& closing = byStem("99-closing");
    name(closing, "played by itself to the end of the issue");
    step("wait " + seconds(kDocumentUp));
    where(closing);
    step("wait " + seconds(holdToEnd(closing.lines()) * 4 + 10));
    return text_;
  }

 private:
  const Place& byStem(const std::string& stem) const { return *findPlace(places_, stem); }

  void step(const std::string& line) { text_ += line + "\n"; }
  static std::string seconds(double s) {
    char t[32];
    std::snprintf(t, sizeof t, "%g", s);
    return t;
  }
  void where(const Place& p) {
    step("where");
    expected.push_back(p.stem);
    leftBefore.push_back(documentsLeft_);
  }
  void name(const Place& p, const std::string& what = "") {
    step("# " + p.stem + (p.displayName() != p.stem ? ": " + p.displayName() : "") + (what.empty() ? "" : ", " + what));
  }

  // A picture, closed with a key once it has been shown.
  void picture(const Place& p) {
    name(p);
    step("wait " + seconds(kPictureUp));
    where(p);
    step("wait " + seconds(kPictureShown));
    step("tap Space");
  }

  void document(const Place& p) {
    name(p);
    step("wait " + seconds(kDocumentUp));
    where(p);
    step("wait " + seconds(kDocumentPause));
    step("hold Down " + seconds(holdToEnd(p.lines())));
    const double later = documentsLeft_ < escLater_.size() ? escLater_[documentsLeft_] : 0.0;
    step("wait " + seconds(kDocumentPause + later));
    step("tap Esc");
    ++documentsLeft_;
  }

  void menuWalk(const Place& screen) {
    name(screen);
    step("wait " + seconds(kMenuUp));
    where(screen);
    for (std::size_t k = 0; k < screen.links.size(); ++k) {
      step("wait " + seconds(kMenuPause));
      if (k > 0) {
        step("tap Down");
        step("wait " + seconds(kBarPause));
      }
      step("tap Enter");
      const Place& target = byStem(screen.links[k].target);
      switch (target.kind) {
        case Place::Kind::Document: document(target); break;
        case Place::Kind::Picture: picture(target); break;
        case Place::Kind::MenuScreen:
          menuWalk(target);
          step("tap Esc");
          break;
      }
      step("# back to " + screen.stem);
      step("wait " + seconds(kMenuUp));
    }
    step("wait " + seconds(kMenuPause));
  }

  std::span<const Place> places_;
  const std::vector<double>& escLater_;  // seconds added before each document's Esc
  std::size_t documentsLeft_ = 0;
  std::string text_ = "# A reading of the whole issue: every menu, every entry, every document to its end.\n";
};

}  // namespace

std::string tourScript(std::span<const Place> places, const TourCheck& check) {
  constexpr double kLater = 0.005;
  constexpr int kTries = 100;
  std::vector<double> escLater;
  for (int attempt = 0;; ++attempt) {
    TourWriter writer(places, escLater);
    std::string text = writer.write();
    if (!check || attempt == kTries) return text;
    const std::size_t matched = check(text, writer.expected);
    if (matched >= writer.expected.size()) return text;
    const std::size_t left = writer.leftBefore[matched];
    if (left == 0) return text;  // not a document's Esc: nothing a later Esc could mend
    escLater.resize(std::max(escLater.size(), left), 0.0);
    escLater[left - 1] += kLater;
  }
}

}  // namespace jub::record
