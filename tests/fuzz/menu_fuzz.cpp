// libFuzzer target: a menu screen as it enters from the issue file (4,000 bytes; a shorter
// input is the start of one). Checked against one menu's bars as `jubtool verify` checks
// it, and read for its title and entries' labels as the table of places reads them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "container/blocks.h"
#include "container/catalogue.h"
#include "places/places.h"
#include "tools/verify/verify_issue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jub;
  if (size == 0) return 0;
  const std::span<const std::uint8_t> screen(data, std::min<std::size_t>(size, kScreenBytes));
  // The screen stands as the menu its last byte picks, so that every menu's bars are tried.
  const MenuId id = allMenus()[data[size - 1] % kMenuCount];
  VerifyReport report;
  checkMenuScreen(id, screen, report);
  if (report.ok() && screen.size() < kScreenBytes) __builtin_trap();  // a part of a screen never passes

  // The title and the labels the table of places reads from it.
  (void)headingOf(screen, 0);
  const MenuLayout& bars = menu(id).layout;
  for (int k = 1; k <= bars.entryCount; ++k) {
    const std::string label = barLabelOf(screen, bars, k);
    // At most the bar's characters (UTF-8: count the bytes that begin one).
    const auto characters = std::count_if(label.begin(), label.end(), [](char c) { return (c & 0xC0) != 0x80; });
    if (characters > bars.barWidth) __builtin_trap();
    (void)slugOf(label);
  }
  return 0;
}
