// ASCII helpers for names as DOS and the keyboard's key names compare them, and for words
// from outside that a message repeats.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace jub {

inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// A word as given, fit to stand in a sentence on a terminal: control and other non-ASCII bytes
// as '?', at most 100 characters.
inline std::string printable(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 100)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  if (text.size() > 100) out += "...";
  return out;
}

// A count as people read it in a sentence: 3,652,985.
inline std::string withCommas(unsigned long long n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace jub
