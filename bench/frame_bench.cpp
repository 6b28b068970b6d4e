// Rendering one frame against a plain memset of the same output buffer, in one run, on the
// demo issue's own screens: a text frame (720 x 400, the introduction under the status bar),
// the main menu, and the title picture (640 x 480). Prints the ratio of each to its memset;
// the aim is 3 or less. Then the rest of the way to a window without a GPU: the status bar
// drawn again at a still document (only its scan lines), and the text frame scaled into the
// 4:3 box of a 1440 x 1080 window by nearest pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "container/catalogue.h"
#include "host/nearest_scale.h"
#include "platform/renderer.h"
#include "program/screens/document_viewer.h"
#include "tools/demo/demo_issue.h"

namespace {

using namespace jub;

// The demo issue's own screens, as the viewers put them into the PC: the introduction under
// the status bar, the main menu, the title picture with its palette; the mode-3 text colours.
struct Fixture {
  Fixture() : text(32 * 1024), menuText(32 * 1024), pixels(640 * 480) {
    const auto issue = demo::makeDemoIssue();
    std::copy(kStatusBarTemplate.begin(), kStatusBarTemplate.end(), text.begin());
    std::copy_n(issue.begin() + kIntroductionDocument.documentOffset, kIntroductionDocument.documentLength, text.begin() + 160);
    std::copy_n(issue.begin() + menu(MenuId::MainMenu).layout.screenOffset, kScreenBytes, menuText.begin());
    std::copy_n(issue.begin() + kTitlePicture.pixelOffset, pixels.size(), pixels.begin());
    textDac.loadTextColours(0, false);
    textDac.beginFrame();
    pictureDac.writeWriteIndex(0);
    for (int i = 0; i < 768; ++i) pictureDac.writeData(issue[kTitlePicture.paletteOffset + i], 0, false);
    pictureDac.beginFrame();
  }
  std::vector<std::uint8_t> text;
  std::vector<std::uint8_t> menuText;
  std::vector<std::uint8_t> pixels;
  VgaDac textDac;
  VgaDac pictureDac;
};

// The introduction as the document viewer shows it: scrolled by two scan lines, under the
// status bar at line compare 384.
TextScanout introduction(const Fixture& f) {
  TextScanout s;
  s.memory = f.text;
  s.layout = {.startAddress = 80, .presetRowScan = 2, .lineCompare = 384};
  return s;
}

void BM_RenderTextFrame(benchmark::State& state) {
  Fixture f;
  Frame out;
  const TextScanout s = introduction(f);
  for (auto _ : state) {
    renderText(s, f.textDac, out);
    benchmark::DoNotOptimize(out.pixels.data());
  }
}

void BM_RenderMenuFrame(benchmark::State& state) {
  Fixture f;
  Frame out;
  TextScanout s;
  s.memory = f.menuText;
  for (auto _ : state) benchmark::DoNotOptimize(renderText(s, f.textDac, out));
}

void BM_RenderPictureFrame(benchmark::State& state) {
  Fixture f;
  Frame out;
  for (auto _ : state) {
    renderGraphics(f.pixels, f.pictureDac, out);
    benchmark::DoNotOptimize(out.pixels.data());
  }
}

// The status bar's cells, 0 to 79, marked as written.
constexpr std::array<std::uint64_t, 256> kStatusBarCells = [] {
  std::array<std::uint64_t, 256> cells{};
  cells[0] = ~0ull;
  cells[1] = (1ull << 16) - 1;
  return cells;
}();

void BM_RedrawStatusBar(benchmark::State& state) {
  Fixture f;
  Frame out;
  TextScanout s = introduction(f);
  renderText(s, f.textDac, out);
  s.redrawCells = kStatusBarCells;
  s.drawnWith = s.layout;
  for (auto _ : state) benchmark::DoNotOptimize(renderText(s, f.textDac, out));
}

// The introduction scrolling by a scan line a frame under the status bar, the status bar
// written again each time: the lines kept move up, one comes into view.
void BM_ScrollTextByALine(benchmark::State& state) {
  Fixture f;
  Frame out;
  TextScanout s = introduction(f);
  renderText(s, f.textDac, out);
  s.redrawCells = kStatusBarCells;
  for (auto _ : state) {
    s.drawnWith = s.layout;
    s.layout.presetRowScan = static_cast<std::uint8_t>((s.layout.presetRowScan + 1) % 16);
    if (s.layout.presetRowScan == 0) s.layout.startAddress = static_cast<std::uint16_t>((s.layout.startAddress + 80) & 0x3FFF);
    benchmark::DoNotOptimize(renderText(s, f.textDac, out));
  }
}

void BM_ScaleTextToWindow(benchmark::State& state) {
  Fixture f;
  Frame frame;
  renderText(introduction(f), f.textDac, frame);
  std::vector<std::uint32_t> window(1440 * 1080);
  for (auto _ : state) {
    scaleNearest(frame, window.data(), 1440, 1440, 1080);
    benchmark::DoNotOptimize(window.data());
    benchmark::ClobberMemory();
  }
}

void memsetFrame(benchmark::State& state, std::size_t pixels) {
  std::vector<std::uint32_t> out(pixels);
  int v = 0;
  for (auto _ : state) {
    std::memset(out.data(), ++v, out.size() * 4);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
void BM_MemsetTextFrame(benchmark::State& state) { memsetFrame(state, 720 * 400); }
void BM_MemsetPictureFrame(benchmark::State& state) { memsetFrame(state, 640 * 480); }

BENCHMARK(BM_RenderTextFrame);
BENCHMARK(BM_RenderMenuFrame);
BENCHMARK(BM_MemsetTextFrame);
BENCHMARK(BM_RenderPictureFrame);
BENCHMARK(BM_MemsetPictureFrame);
BENCHMARK(BM_RedrawStatusBar);
BENCHMARK(BM_ScrollTextByALine);
BENCHMARK(BM_ScaleTextToWindow);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) ns_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void printRatios() const {
    for (const auto& [kind, size] : {std::pair{"Text", "Text"}, std::pair{"Menu", "Text"}, std::pair{"Picture", "Picture"}}) {
      const auto render = ns_.find(std::string("BM_Render") + kind + "Frame");
      const auto fill = ns_.find(std::string("BM_Memset") + size + "Frame");
      if (render == ns_.end() || fill == ns_.end()) continue;
      std::printf("%s frame: render %.1f us, memset %.1f us, ratio %.2f\n", kind, render->second / 1e3, fill->second / 1e3,
                  render->second / fill->second);
    }
  }

 private:
  std::map<std::string, double> ns_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios();
  benchmark::Shutdown();
  return 0;
}
