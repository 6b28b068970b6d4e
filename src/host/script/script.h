// The text of a headless session, one step a line:
//   wait SECONDS        let virtual time pass
//   press KEY           a key goes down
//   release KEY         a key comes up
//   tap KEY             press, 80 ms, release
//   hold KEY SECONDS    press, SECONDS, release
//   shot FILE.png       the frame on screen at this moment
//   open PLACE          first of all steps: go to the place (02-reviews/03-sixteen-inks@120)
//                       by the keys a reader would press; the steps after it count from the
//                       moment the place's block is read
//   where               the place on screen at this moment
//   # …                 a comment, on a line of its own or after a step; blank lines are ignored
// A UTF-8 byte order mark at the start is skipped. The steps may add up to 7 days at most.
// KEY is a name such as Esc, Enter, Up, Down, Left, Right, Space, A, F1 (any case).
// Parsing turns it into a timeline in virtual nanoseconds from power-on.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scan_codes.h"

namespace jub {

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScriptKeyEvent {
  std::uint64_t atNs;
  KeyCode key;
  bool pressed;
};

struct ScriptShot {
  std::uint64_t atNs;
  std::string file;
};

struct Script {
  std::string open;  // the place the reading starts at; empty: power-on
  std::vector<ScriptKeyEvent> keys;
  std::vector<ScriptShot> shots;
  std::vector<std::uint64_t> wheres;
  std::uint64_t endNs = 0;  // the time the last step ends
};

// A script's tap holds its key down this long.
inline constexpr std::uint64_t kTapKeyDownNs = 80'000'000;
inline constexpr std::uint64_t kMaxScriptNs = 7ull * 86'400 * 1'000'000'000;

// Throws ScriptError naming the line of the first fault.
Script parseScript(std::string_view text);

}  // namespace jub
