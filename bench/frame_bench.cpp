// Rendering one frame against a plain memset of the same output buffer, in one run: a text
// frame (720 x 400, the demo issue's introduction under the status bar) and a 640 x 480
// picture. Prints the ratio of each to its memset; the aim is 3 or less.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "platform/renderer.h"

namespace {

using namespace jub;

struct Fixture {
  Fixture() : text(32 * 1024), pixels(640 * 480) {
    for (std::size_t i = 0; i < text.size(); i += 2) {
      text[i] = static_cast<std::uint8_t>(0x20 + (i / 2) % 95);
      text[i + 1] = static_cast<std::uint8_t>(0x07 + (i / 160) % 8 * 0x10);
    }
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 / 640);
    for (int i = 0; i < 256; ++i) {
      dac.writeData(static_cast<std::uint8_t>(i & 63), 0, false);
      dac.writeData(static_cast<std::uint8_t>((i * 3) & 63), 0, false);
      dac.writeData(static_cast<std::uint8_t>((i * 5) & 63), 0, false);
    }
    dac.beginFrame();
  }
  std::vector<std::uint8_t> text;
  std::vector<std::uint8_t> pixels;
  VgaDac dac;
};

void BM_RenderTextFrame(benchmark::State& state) {
  Fixture f;
  Frame out;
  TextScanout s;
  s.memory = f.text;
  s.startAddress = 80;
  s.presetRowScan = 2;
  s.lineCompare = 384;
  for (auto _ : state) {
    renderText(s, f.dac, out);
    benchmark::DoNotOptimize(out.pixels.data());
  }
}

void BM_RenderPictureFrame(benchmark::State& state) {
  Fixture f;
  Frame out;
  for (auto _ : state) {
    renderGraphics(f.pixels, f.dac, out);
    benchmark::DoNotOptimize(out.pixels.data());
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
BENCHMARK(BM_MemsetTextFrame);
BENCHMARK(BM_RenderPictureFrame);
BENCHMARK(BM_MemsetPictureFrame);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) ns_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void printRatios() const {
    for (const char* kind : {"Text", "Picture"}) {
      const auto render = ns_.find(std::string("BM_Render") + kind + "Frame");
      const auto fill = ns_.find(std::string("BM_Memset") + kind + "Frame");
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
