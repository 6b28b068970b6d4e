// The reader's own work for each frame while Down is held in a long document, natively: the
// program on the emulated PC, the frame's rendering, and what the web edition's host does with
// it at every retrace (the frame taken where it lies, the rows that changed). This is the native
// side of the comparison that bench/web_cpu.mjs makes with the same work in WebAssembly in a page.
// Prints the thread's CPU time per retrace over 10 virtual seconds of the held key, twice: run
// back to back (the work alone, its data kept in the caches), and paced at real time (each
// retrace at its own moment on the wall clock, the thread asleep between them, as the page
// runs it: the caches and the core's clock are then as the page finds them).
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

std::uint64_t monotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::uint64_t>(t.tv_sec) * kSecondNs + static_cast<std::uint64_t>(t.tv_nsec);
}

void sleepUntil(std::uint64_t ns) {
  const timespec t{static_cast<time_t>(ns / kSecondNs), static_cast<long>(ns % kSecondNs)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0) {
  }
}

// Holds Down from a second after the place opened; measures from half a second later, for ten.
// Paced: from the first measured retrace on, each retrace waits for its moment on the wall clock.
class HoldDown : public ReadingHost {
 public:
  explicit HoldDown(bool paced) : paced_(paced) {}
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
    if (retraces == 0) {
      cpuStart_ = threadCpuSeconds();
      wallStartNs_ = monotonicNs() - view.lastRetraceNs();
    }
    if (paced_) {  // the sleep's own CPU (the system call, the switches) is not the reader's
      const double before = threadCpuSeconds();
      sleepUntil(wallStartNs_ + view.lastRetraceNs() + view.frameNs());
      sleepCpu_ += threadCpuSeconds() - before;
    }
    ++retraces;
    if (t >= kSecondNs * 23 / 2) {
      cpuSeconds = threadCpuSeconds() - cpuStart_ - sleepCpu_;
      throw ProgramExit{0};
    }
  }
  int retraces = 0;
  int framesChanged = 0;
  double cpuSeconds = 0;

 private:
  bool paced_;
  std::uint64_t startNs_ = 0;
  std::uint64_t wallStartNs_ = 0;  // the wall clock's reading at virtual time 0
  double cpuStart_ = 0;
  double sleepCpu_ = 0;
  std::uint64_t taken_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : "build/release/demo";
  for (const bool paced : {false, true}) {
    Reading reading(folder / "JUB.EXE");
    auto problem = reading.problem();
    if (!problem) problem = reading.readPlaces();
    if (problem) {
      std::fprintf(stderr, "scroll_cost: %s\n", problem->c_str());
      return 1;
    }
    HoldDown host(paced);
    if (auto bad = reading.walkTo(host, "04-strategies/03-guide-a/01-the-keys")) {
      std::fprintf(stderr, "scroll_cost: %s\n", bad->c_str());
      return 1;
    }
    reading.run(host);
    std::printf("holding Down in a 157-line document, %s: %.1f us of CPU a retrace natively (%d retraces, %d new frames)\n",
                paced ? "paced at real time" : "back to back", host.cpuSeconds * 1e6 / host.retraces, host.retraces,
                host.framesChanged);
  }
  return 0;
}
