// A string as a JSON string literal: quotes and backslashes escaped, control codes as \uXXXX,
// everything else (UTF-8 included) as it stands. For the index the exporter writes and the
// screen text the web page reads.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace jub {

inline std::string jsonString(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char e[8];
      std::snprintf(e, sizeof e, "\\u%04X", u);
      out += e;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace jub
