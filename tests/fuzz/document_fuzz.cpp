// libFuzzer target: a document block as it enters from the issue file. The input's whole rows
// (at most a document's 40,000 bytes) are checked as `jubtool verify` checks a document and as
// the closing document, and read for the heading the table of places takes from a document,
// and the name a place takes from such words.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "container/blocks.h"
#include "places/places.h"
#include "tools/verify/verify_issue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jub;
  const std::size_t length = std::min<std::size_t>(size - size % kRowBytes, kIntroductionDocument.documentLength);
  const std::span<const std::uint8_t> cells(data, length);
  VerifyReport report;
  checkDocument("document", false, cells, report);
  checkDocument("closing", true, cells, report);
  if (report.ok() && cells.size() < 3 * kRowBytes) __builtin_trap();  // a run without a frame never passes

  // The heading the table of places reads from it, and the name a label makes.
  for (const int from : {0, 3}) {
    const std::string heading = headingOf(cells, from);
    // At most a row's 80 characters (UTF-8: count the bytes that begin one), trimmed.
    const auto characters = std::count_if(heading.begin(), heading.end(), [](char c) { return (c & 0xC0) != 0x80; });
    if (characters > kColumns || (!heading.empty() && (heading.front() == ' ' || heading.back() == ' '))) __builtin_trap();
    const std::string slug = slugOf(heading);
    if (slug.size() > 48 || (!slug.empty() && (slug.front() == '-' || slug.back() == '-'))) __builtin_trap();
    for (const char c : slug) {
      if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '-')) __builtin_trap();
    }
  }
  return 0;
}
