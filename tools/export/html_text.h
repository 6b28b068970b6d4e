// Text as it may stand in an HTML page, in an element or an attribute's quotes.
#pragma once

#include <string>

namespace jub::exporter {

inline std::string escapeHtml(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace jub::exporter
