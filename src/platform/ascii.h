// ASCII helpers for names as DOS and the keyboard's key names compare them, and for words
// from outside that a message repeats.
#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace jub {

inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// A word as given, fit to stand in a sentence on a terminal: its letters as they are (UTF-8),
// every control character (an escape that could clear the screen or retitle the window, a
// newline that would split the sentence) and every byte that is no UTF-8 as '?', and at most
// 100 characters, the rest as "...".
inline std::string printable(std::string_view text) {
  std::string out;
  std::size_t characters = 0, i = 0;
  while (i < text.size()) {
    if (characters == 100) return out + "...";
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    bool whole = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      whole = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and what lies past U+10FFFF are no UTF-8 either.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    whole = whole && c >= least[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
    if (whole && !control) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out += '?';
      i += whole ? length : 1;
    }
    ++characters;
  }
  return out;
}

// A sentence as it stands alone (in a message box, over the picture): its first letter a
// capital, a stop at its end.
inline std::string asSentence(std::string_view text) {
  std::string out(text);
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out + ".";
}

// Words as a sentence lists them: "a, b and c", with last before the last one (" and ").
inline std::string listed(const std::vector<std::string>& words, std::string_view last) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) out += (i == 0 ? "" : i + 1 == words.size() ? std::string(last) : ", ") + words[i];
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
