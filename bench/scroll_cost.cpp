// The reader's own work for each frame while Down is held in a long document, natively: the
// program on the emulated PC, the frame's rendering, and what the web edition's host does with
// it at every retrace (the frame taken where it lies, the rows that changed). This is the native side of the
// comparison that bench/web_cpu.mjs makes with the same work in WebAssembly in a page.
// Prints the thread's CPU time per retrace over 10 virtual seconds of the held key.
// usage: scroll_cost [DEMO_ISSUE_FOLDER]   (default build/release/demo)
#include <time.h>

#include <cstdio>
#include <filesystem>

#include "host/new_frame.h"
#include "host/reading.h"
#include "host/reading_host.h"
#include "platform/errors.h"
#include "platform/host_view.h"

namespace {

using namespace jub;

constexpr std::uint64_t kSecondNs = 1'000'000'000;

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Holds Down from a second after the place opened; measures from half a second later, for ten.
class HoldDown : public ReadingHost {
 public:
  void begin(HostView& view) override {
    startNs_ = view.lastRetraceNs();
    view.keyEvent(startNs_ + kSecondNs, KeyCode{0x50}, true);
  }
  void atRetrace(HostView& view) override {
    if (walking(view)) return;
    ChangedRows rows;
    if (takeFrameInPlace(view, taken_, rows)) ++framesChanged;
    const std::uint64_t t = view.lastRetraceNs() - startNs_;
    if (t < kSecondNs * 3 / 2) return;
    if (retraces == 0) cpuStart_ = threadCpuSeconds();
    ++retraces;
    if (t >= kSecondNs * 23 / 2) {
      cpuSeconds = threadCpuSeconds() - cpuStart_;
      throw ProgramExit{0};
    }
  }
  int retraces = 0;
  int framesChanged = 0;
  double cpuSeconds = 0;

 private:
  std::uint64_t startNs_ = 0;
  double cpuStart_ = 0;
  std::uint64_t taken_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : "build/release/demo";
  Reading reading(folder / "JUB.EXE");
  auto problem = reading.problem();
  if (!problem) problem = reading.readPlaces();
  if (problem) {
    std::fprintf(stderr, "scroll_cost: %s\n", problem->c_str());
    return 1;
  }
  HoldDown host;
  if (auto bad = reading.walkTo(host, "04-strategies/03-guide-a/01-the-keys")) {
    std::fprintf(stderr, "scroll_cost: %s\n", bad->c_str());
    return 1;
  }
  reading.run(host);
  std::printf("holding Down in a 157-line document: %.1f us of CPU a retrace natively (%d retraces, %d new frames)\n",
              host.cpuSeconds * 1e6 / host.retraces, host.retraces, host.framesChanged);
  return 0;
}
