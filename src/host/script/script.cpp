/*
 * Reads a script line by line and splits each line into words, the first of which picks the step.
 * A single clock, t, runs through the loop: wait, tap and hold move it on, the other steps only
 * stamp its present value. As t never goes back, keys, shots and wheres each come out in time
 * order. The first fault throws, so no partial Script is returned.
 */
#include "host/script/script.h"

#include <cmath>
#include <sstream>

#include "platform/ascii.h"

namespace jub {

namespace {

std::uint64_t parseSeconds(const std::string& word, int line) {
  std::size_t used = 0;
  double seconds = -1;
  try {
    seconds = std::stod(word, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // stod stops at the first character it can't use, so "5x" leaves used at 1 of 2 and is refused.
  // The negated test also catches NaN, which a plain seconds < 0 would let through.
  if (used != word.size() || !(seconds >= 0)) {
    throw ScriptError("line " + std::to_string(line) + ": '" + printable(word) + "' is not a number of seconds");
  }
  // A coarse bound that keeps the conversion to nanoseconds in range, infinity included. 7 days
  // are 604,800 s, so a value from there up to 1e6 passes here and is refused by parseScript's
  // check of the sum.
  if (seconds > 1e6) {
    throw ScriptError("line " + std::to_string(line) + ": " + printable(word) + " seconds is more than the 7 days a script may last");
  }
  return static_cast<std::uint64_t>(std::llround(seconds * 1e9));
}

KeyCode parseKey(const std::string& word, int line) {
  if (auto key = keyByName(word)) return *key;
  throw ScriptError("line " + std::to_string(line) + ": unknown key '" + printable(word) + "'");
}

}  // namespace

Script parseScript(std::string_view text) {
  Script script;
  std::uint64_t t = 0;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a UTF-8 byte order mark
  std::istringstream in{std::string(text)};
  std::string rawLine;
  int lineNumber = 0;
  bool stepsBegun = false;
  while (std::getline(in, rawLine)) {
    ++lineNumber;
    // Splitting at white space also drops the \r of a CR LF line end.
    std::istringstream words(rawLine);
    std::vector<std::string> w;
    // Only a # that begins a word counts: "shot a#1.png" keeps its whole file name.
    for (std::string word; words >> word && word[0] != '#';) w.push_back(word);  // # starts a comment
    if (w.empty()) continue;
    const std::string& verb = w[0];
    // n counts the verb itself.
    auto expect = [&](std::size_t n, const char* usage) {
      if (w.size() != n) throw ScriptError("line " + std::to_string(lineNumber) + ": usage: " + usage);
    };
    if (verb == "open") {
      expect(2, "open PLACE");
      if (stepsBegun) throw ScriptError("line " + std::to_string(lineNumber) + ": open must be the script's first step");
      script.open = w[1];
    } else if (verb == "where") {
      expect(1, "where");
      script.wheres.push_back(t);
    } else if (verb == "wait") {
      expect(2, "wait SECONDS");
      t += parseSeconds(w[1], lineNumber);
    } else if (verb == "press" || verb == "release") {
      expect(2, "press KEY / release KEY");
      script.keys.push_back({t, parseKey(w[1], lineNumber), verb == "press"});
    } else if (verb == "tap") {
      expect(2, "tap KEY");
      const KeyCode key = parseKey(w[1], lineNumber);
      script.keys.push_back({t, key, true});
      t += kTapKeyDownNs;
      script.keys.push_back({t, key, false});
    } else if (verb == "hold") {
      expect(3, "hold KEY SECONDS");
      const KeyCode key = parseKey(w[1], lineNumber);
      script.keys.push_back({t, key, true});
      // "hold A 2" at t = 1 s gives a press at 1 s and a release at 3 s, where the next step
      // begins.
      t += parseSeconds(w[2], lineNumber);
      script.keys.push_back({t, key, false});
    } else if (verb == "shot") {
      expect(2, "shot FILE.png");
      script.shots.push_back({t, w[1]});
    } else {
      throw ScriptError("line " + std::to_string(lineNumber) + ": unknown step '" + printable(verb) + "'");
    }
    // Blank and comment lines never get here, so they may precede open; a second open is refused.
    stepsBegun = true;
    // Checked after each step, so t can't grow far enough to overflow; exactly 7 days still
    // passes.
    if (t > kMaxScriptNs) {
      throw ScriptError("line " + std::to_string(lineNumber) + ": the script's steps add up to more than " +
                        std::to_string(kMaxScriptNs / 86'400'000'000'000) + " days");
    }
  }
  script.endNs = t;
  return script;
}

}  // namespace jub
