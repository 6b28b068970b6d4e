// The presents of the window while Down is held in a long document for 10 s: how many, and the
// distribution of the intervals between them. Keys come as SDL events from a second thread,
// at wall times, as a person's would. Run it on a display: scripts/with-xvfb, or a desktop.
// usage: window_presents [ISSUE_FOLDER]   (default: the current folder)
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "host/sdl/sdl_host.h"
#include "program/program.h"
#include "platform/errors.h"

namespace {

using Clock = std::chrono::steady_clock;

void push(SDL_Scancode s, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = s;
  SDL_PushEvent(&e);
}

void tap(SDL_Scancode s, double pauseSeconds) {
  push(s, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  push(s, false);
  std::this_thread::sleep_for(std::chrono::duration<double>(pauseSeconds));
}

}  // namespace

int main(int argc, char** argv) {
  const char* folder = argc > 1 ? argv[1] : ".";
  std::vector<Clock::time_point> presents;
  std::atomic<bool> logging{false};
  Clock::time_point from, to;
  auto data = std::make_unique<jub::DataArea>();
  jub::SdlHost host;
  host.onPresent([&] {
    if (logging) presents.push_back(Clock::now());
  });
  std::thread keys([&] {
    tap(SDL_SCANCODE_SPACE, 2.5);
    tap(SDL_SCANCODE_SPACE, 2.5);
    tap(SDL_SCANCODE_ESCAPE, 2.0);
    for (SDL_Scancode s : {SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN}) tap(s, 0.3);
    tap(SDL_SCANCODE_RETURN, 1.5);
    for (SDL_Scancode s : {SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN}) tap(s, 0.3);
    tap(SDL_SCANCODE_RETURN, 1.5);
    tap(SDL_SCANCODE_RETURN, 2.5);  // GuideAMenu entry 1: 157 lines
    push(SDL_SCANCODE_DOWN, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    from = Clock::now();
    logging = true;
    std::this_thread::sleep_for(std::chrono::seconds(10));
    logging = false;
    to = Clock::now();
    push(SDL_SCANCODE_DOWN, false);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  try {
    jub::Pc pc({.currentDirectory = folder}, host);
    jub::runProgram(pc, *data);
  } catch (const jub::ProgramExit&) {
  }
  keys.join();
  const double seconds = std::chrono::duration<double>(to - from).count();
  std::printf("presents while holding Down: %zu in %.1f s (%.1f a second)\n", presents.size(), seconds,
              static_cast<double>(presents.size()) / seconds);
  std::map<long, int> histogram;  // interval in whole milliseconds
  for (std::size_t i = 1; i < presents.size(); ++i) {
    ++histogram[std::chrono::duration_cast<std::chrono::milliseconds>(presents[i] - presents[i - 1]).count()];
  }
  for (const auto& [ms, n] : histogram) std::printf("  %3ld ms: %d\n", ms, n);
  return 0;
}
