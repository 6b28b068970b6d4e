#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "program/program.h"
#include "program/screens/document_viewer.h"
#include "platform/errors.h"
#include "support/pc_helpers.h"
#include "support/probe_host.h"
#include "support/tour.h"

namespace jub {
namespace {

using testing::ScriptBuilder;
using testing::TourCheck;

// Looks at the program at the moments of the checks, through the PC and the data area; the
// test host calls it at every retrace.
class TourJudge {
 public:
  TourJudge(std::vector<TourCheck> checks, const DataArea& data) : checks_(std::move(checks)), data_(&data) {}

  void atRetrace(Pc& pc) {
    while (next_ < checks_.size() && checks_[next_].atNs <= pc.lastRetraceNs()) judge(pc, checks_[next_++]);
  }
  const std::vector<std::string>& failures() const { return failures_; }
  std::size_t judged() const { return next_; }

 private:
  void fail(const TourCheck& c, const std::string& what) {
    failures_.push_back("at " + std::to_string(static_cast<double>(c.atNs) / 1e9) + " s: " + what + " (fade level " +
                        std::to_string(data_->fadeLevel) + ", screen at " + std::to_string(data_->menuLayout.screenOffset) +
                        ", picture at " + std::to_string(data_->pictureRef.pixelOffset) + ")");
  }

  void judge(Pc& pc, const TourCheck& c) {
    switch (c.kind) {
      case TourCheck::Kind::Menu: {
        const MenuLayout& l = menu(c.menu).layout;
        if (pc.mode() != VideoMode::Text3 || data_->menuLayout.screenOffset != l.screenOffset) {
          return fail(c, std::string(menu(c.menu).name) + " is not on screen");
        }
        std::vector<int> lit;
        for (int k = 0; k < l.entryCount; ++k) {
          const int at = barCellOffset(l, k + 1) + 1;
          if ((pc.textMemory()[at] & 0xF0) == 0x10) lit.push_back(k + 1);
        }
        if (lit != std::vector<int>{c.entry}) {
          return fail(c, std::string(menu(c.menu).name) + " should highlight entry " + std::to_string(c.entry));
        }
        break;
      }
      case TourCheck::Kind::DocumentEnd: {
        const int lines = c.document.documentLength / 160;
        if (!(data_->documentRef == c.document) || data_->topLine != lastTopLineIndex(lines) || data_->presetRowScan != 0) {
          return fail(c, "document at " + std::to_string(c.document.documentOffset) + " not at its end (topLine " +
                             std::to_string(data_->topLine) + ")");
        }
        break;
      }
      case TourCheck::Kind::Picture:
        if (pc.mode() != VideoMode::Vesa101 || !(data_->pictureRef == c.picture) || data_->fadeLevel != 64) {
          return fail(c, "picture at " + std::to_string(c.picture.pixelOffset) + " is not shown faded in");
        }
        break;
    }
  }

  std::vector<TourCheck> checks_;
  std::size_t next_ = 0;
  const DataArea* data_ = nullptr;
  std::vector<std::string> failures_;
};

struct ProgramRun {
  explicit ProgramRun(const std::string& script, std::vector<TourCheck> checks = {})
      : data(std::make_unique<DataArea>()), judge(std::move(checks), *data), host(parseScript(script)),
        pc({.currentDirectory = JUB_DEMO_DIR}, host) {
    host.watch(pc);
    host.onRetrace([this](Pc& p) { judge.atRetrace(p); });
  }
  int run() {
    try {
      runProgram(pc, *data);
    } catch (const ProgramExit& e) {
      return e.code;
    }
    return -1;
  }
  std::unique_ptr<DataArea> data;
  TourJudge judge;
  testing::ProbeHost host;
  Pc pc;
};

// The way to MainMenu: both pictures and the introduction, each closed with a key; a shot of
// the introduction first, when named.
void toMainMenu(ScriptBuilder& b, const std::string& introductionShot = "") {
  b.wait(testing::kPictureUp);
  b.tap("Space");
  b.wait(0.4 + testing::kPictureUp);
  b.tap("Space");
  b.wait(0.4 + testing::kDocumentUp);
  if (!introductionShot.empty()) b.shot(introductionShot);
  b.tap("Esc");
}

TourCheck menuCheck(const ScriptBuilder& b, MenuId id, int entry) { return {b.justBefore(), TourCheck::Kind::Menu, id, entry}; }

TEST(ProgramTest, EscOnMainMenuPlaysTheClosingDocumentAndEndsWithExitCode0) {
  ScriptBuilder b;
  toMainMenu(b);
  b.wait(testing::kMenuUp);
  const TourCheck main = menuCheck(b, MenuId::MainMenu, 1);
  b.tap("Esc");
  const std::uint64_t escAt = b.now();
  ProgramRun r(b.text(), {main});
  EXPECT_EQ(r.run(), 0);
  EXPECT_TRUE(r.judge.failures().empty()) << r.judge.failures().front();
  EXPECT_EQ(r.judge.judged(), 1u);
  EXPECT_GT(r.pc.now(), escAt + testing::seconds(20)) << "the closing document scrolled 1,342 steps by itself";
  EXPECT_EQ(r.data->topLine, 84);
  EXPECT_EQ(r.data->autoScroll, 0);
  EXPECT_EQ(r.pc.mode(), VideoMode::Text3);
  EXPECT_EQ(r.pc.crtc().startAddress(), 0);
  EXPECT_EQ(r.pc.openHandles(), 0);
}

// The busy waits skip the reads that must see what the last one saw (Pc::statusReadsAhead,
// tickReadsAhead): the reading must be the one the program makes reading every port cycle by
// cycle, which it does while ports are traced. Both pictures, the introduction, the main menu
// and the closing document scrolling by itself to the end, retrace for retrace.
TEST(ProgramTest, BusyWaitsCountedOffReadAsEveryReadWouldHave) {
  ScriptBuilder b;
  toMainMenu(b);
  b.wait(testing::kMenuUp);
  b.tap("Down");
  b.tap("Up");
  b.tap("Esc");
  ProgramRun skipping(b.text());
  ProgramRun everyRead(b.text());
  everyRead.pc.tracePorts(true, {0x80});  // a port the program never reads: nothing logged, every read made
  EXPECT_EQ(skipping.run(), 0);
  EXPECT_EQ(everyRead.run(), 0);
  EXPECT_EQ(skipping.pc.now(), everyRead.pc.now());
  const auto& a = skipping.host.retraces();
  const auto& e = everyRead.host.retraces();
  ASSERT_EQ(a.size(), e.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].atNs, e[i].atNs) << "retrace " << i;
    ASSERT_EQ(a[i].line, e[i].line) << "retrace " << i;
    ASSERT_EQ(a[i].changed, e[i].changed) << "retrace " << i;
    ASSERT_EQ(a[i].calledNs, e[i].calledNs) << "retrace " << i;
  }
  const auto& va = skipping.host.views();
  const auto& ve = everyRead.host.views();
  ASSERT_EQ(va.size(), ve.size());
  for (std::size_t i = 0; i < va.size(); ++i) ASSERT_TRUE(va[i].atNs == ve[i].atNs && va[i].scanLine == ve[i].scanLine) << "view " << i;
}

// The 16 text colours of mode 3, derived from the hardware's rules: attribute colour c picks DAC
// entry 0 to 5, 14h, 7 or 38h to 3Fh; entry i holds 2Ah for each of its bits 0 to 2 (blue,
// green, red) and 15h for each of bits 3 to 5. A fade-in's last step writes level 63 of 64.
std::set<std::uint32_t> textColoursAfterFadeIn() {
  std::set<std::uint32_t> out;
  for (int c = 0; c < 16; ++c) {
    const int i = c < 6 ? c : c == 6 ? 0x14 : c == 7 ? 7 : 0x38 + (c - 8);
    const auto part = [&](int bit) {
      return static_cast<std::uint8_t>((0x2A * ((i >> bit) & 1) + 0x15 * ((i >> (bit + 3)) & 1)) * 63 / 64);
    };
    out.insert(rgbFromDac(part(2), part(1), part(0)));
  }
  return out;
}

TEST(ProgramTest, TextScreensShowTheSixteenTextColoursAfterTheirFadeIn) {
  ScriptBuilder b;
  toMainMenu(b, "introduction");
  b.wait(testing::kMenuUp);
  b.shot("main-menu");
  b.tap("Esc");
  ProgramRun r(b.text());
  EXPECT_EQ(r.run(), 0);
  const auto allowed = textColoursAfterFadeIn();
  ASSERT_EQ(r.host.shots().size(), 2u);
  for (const auto& shot : r.host.shots()) {
    std::set<std::uint32_t> seen(shot.frame.pixels.begin(), shot.frame.pixels.end());
    EXPECT_GE(seen.size(), 5u) << shot.file << ": the text is shown in its colours";
    for (std::uint32_t c : seen) EXPECT_TRUE(allowed.contains(c)) << shot.file << std::hex << ": colour " << c;
  }
}

TEST(ProgramTest, MenusComeBackWithTheEntryLastUsed) {
  ScriptBuilder b;
  toMainMenu(b);
  std::vector<TourCheck> checks;
  b.wait(testing::kMenuUp);
  b.tap("Down");
  b.wait(0.1);
  b.tap("Down");
  b.wait(0.1);
  b.tap("Down");
  b.tap("Enter");  // StrategiesMenu
  b.wait(testing::kMenuUp);
  checks.push_back(menuCheck(b, MenuId::StrategiesMenu, 1));
  b.tap("Down");
  b.wait(0.1);
  b.tap("Enter");  // its document 2, left with Esc
  b.wait(testing::kDocumentUp);
  b.tap("Esc");
  b.wait(testing::kMenuUp);
  checks.push_back(menuCheck(b, MenuId::StrategiesMenu, 2));
  b.tap("Down");
  b.wait(0.1);
  b.tap("Down");
  b.wait(0.1);
  b.tap("Enter");  // GuideBMenu
  b.wait(testing::kMenuUp);
  checks.push_back(menuCheck(b, MenuId::GuideBMenu, 1));
  for (int i = 0; i < 5; ++i) {
    b.tap("Down");
    b.wait(0.1);
  }
  b.tap("Enter");  // entry 6, whose row has no label
  b.wait(testing::kDocumentUp);
  b.tap("Esc");
  b.wait(testing::kMenuUp);
  checks.push_back(menuCheck(b, MenuId::GuideBMenu, 6));
  b.tap("Esc");
  b.wait(testing::kMenuUp);
  checks.push_back(menuCheck(b, MenuId::StrategiesMenu, 4));
  b.tap("Enter");  // GuideBMenu again: from its entry 1
  b.wait(testing::kMenuUp);
  checks.push_back(menuCheck(b, MenuId::GuideBMenu, 1));
  b.tap("Esc");
  b.wait(testing::kMenuUp);
  b.tap("Esc");
  b.wait(testing::kMenuUp);
  checks.push_back(menuCheck(b, MenuId::MainMenu, 4));
  b.tap("Esc");
  ProgramRun r(b.text(), checks);
  EXPECT_EQ(r.run(), 0);
  for (const std::string& f : r.judge.failures()) ADD_FAILURE() << f;
  EXPECT_EQ(r.judge.judged(), checks.size());
}

TEST(ProgramTest, ClosingDocumentFromFinalWordsIsReadLikeAnyOther) {
  ScriptBuilder b;
  toMainMenu(b);
  std::vector<TourCheck> checks;
  b.wait(testing::kMenuUp);
  for (int i = 0; i < 5; ++i) {
    b.tap("Down");
    b.wait(0.1);
  }
  b.tap("Enter");  // FinalWordsMenu
  b.wait(testing::kMenuUp);
  b.tap("Down");
  b.wait(0.1);
  b.tap("Down");
  b.wait(0.1);
  b.tap("Enter");  // entry 3: the closing document, in normal mode: it waits for the reader
  b.wait(testing::kDocumentUp);
  b.hold("Down", testing::holdToEnd(107));
  b.wait(3.0);  // at its end it stays until Esc
  checks.push_back({b.justBefore(), TourCheck::Kind::DocumentEnd, {}, 0, kClosingDocument, {}});
  b.tap("Esc");
  b.wait(testing::kMenuUp);
  checks.push_back(menuCheck(b, MenuId::FinalWordsMenu, 3));
  b.tap("Esc");
  b.wait(testing::kMenuUp);
  b.tap("Esc");
  ProgramRun r(b.text(), checks);
  EXPECT_EQ(r.run(), 0);
  for (const std::string& f : r.judge.failures()) ADD_FAILURE() << f;
}

TEST(ProgramTest, TourFileIsTheGeneratedTour) {
  const std::filesystem::path path = std::filesystem::path(JUB_SOURCE_DIR) / "tests" / "tour.txt";
  const std::string generated = testing::makeTour().script;
  const char* rebaseline = std::getenv("JUB_REBASELINE");
  if (rebaseline != nullptr && std::string(rebaseline) == "1") std::ofstream(path) << generated;
  std::ifstream in(path);
  std::stringstream file;
  file << in.rdbuf();
  EXPECT_EQ(file.str(), generated) << path << " is out of date; run with JUB_REBASELINE=1";
}

TEST(ProgramTest, FullTourSeesEveryScreenAndEndsWithExitCode0) {
  const testing::Tour tour = testing::makeTour();
  ProgramRun r(tour.script, tour.checks);
  EXPECT_EQ(r.run(), 0);
  for (const std::string& f : r.judge.failures()) ADD_FAILURE() << f;
  EXPECT_EQ(r.judge.judged(), tour.checks.size());
  int documents = 0, pictures = 0;
  for (const TourCheck& c : tour.checks) {
    documents += c.kind == TourCheck::Kind::DocumentEnd;
    pictures += c.kind == TourCheck::Kind::Picture;
  }
  EXPECT_EQ(documents, 53) << "the introduction and the 52 documents of the menus, the closing one among them";
  EXPECT_EQ(pictures, 9);
}

}  // namespace
}  // namespace jub
