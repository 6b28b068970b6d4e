// Text as it may stand in an HTML page (in an element or an attribute's quotes), in an XML
// file's element, in an address, and in a command a shell reads back.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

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

// The same for an XML element's text: the apostrophe too, as sitemaps.org asks.
inline std::string escapeXml(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '\'' ? std::string("&apos;") : escapeHtml(std::string(1, c));
  return out;
}

// text with every byte that keep refuses as %XX.
template <typename Keep>
std::string percentEncoded(const std::string& text, Keep keep) {
  std::string out;
  for (unsigned char c : text) {
    if (keep(c)) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// An address with every byte a URL may not hold as it stands (letters beyond ASCII, blanks,
// quotes, <, >, \, ^, `, {, |, }) percent-encoded, its own /, :, ?, &, % and the like kept.
inline std::string percentEncodedUrl(const std::string& url) {
  return percentEncoded(url, [](unsigned char c) { return c > 0x20 && c < 0x7F && std::string("\"<>\\^`{|}").find(static_cast<char>(c)) == std::string::npos; });
}

// A file's name as one segment of a relative address: every byte but a letter, a digit and
// - . _ ~ percent-encoded, so that "JUB #12.EXE" or "a%41.exe" links to itself.
inline std::string percentEncodedName(const std::string& name) {
  return percentEncoded(name, [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
  });
}

// Words as a POSIX shell reads them back exactly: each alone, or in single quotes where it
// holds anything but letters, digits and _ @ % + = : , . / - (a quote as '\'').
inline std::string shellQuoted(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    bool plain = !w.empty();
    for (unsigned char c : w) {
      plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::string("_@%+=:,./-").find(static_cast<char>(c)) != std::string::npos);
    }
    std::string quoted;
    for (char c : w) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    out += (out.empty() ? "" : " ") + (plain ? w : "'" + quoted + "'");
  }
  return out;
}

}  // namespace jub::exporter
