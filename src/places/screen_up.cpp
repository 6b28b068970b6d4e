/*
 * Judges a screen by a block read and a settled palette. The calls go in order: awaitNext, then
 * read at each retrace until it is true, and only then up, which measures from the time read
 * recorded.
 */
#include "places/screen_up.h"

#include <algorithm>

#include "platform/host_view.h"

namespace jub {

void ScreenUp::awaitNext(const HostView& view) {
  readsBefore_ = view.lastBlockRead().count;
  seen_ = false;
}

bool ScreenUp::read(const HostView& view, std::uint32_t block) {
  if (seen_) return true;
  const HostView::BlockRead& read = view.lastBlockRead();
  if (read.count <= readsBefore_ || read.offset != block) return false;
  seen_ = true;
  readAtNs_ = read.atNs;
  dac_.restart();
  return true;
}

bool ScreenUp::up(const HostView& view) {
  return dac_.atRetrace(view) || view.lastRetraceNs() - readAtNs_ >= kUpAfterNs;
}

bool SteadyDac::atRetrace(const HostView& view) {
  const auto& dac = view.dacEntries();
  const bool still = std::equal(dac.begin(), dac.end(), lastDac_.begin());
  std::copy(dac.begin(), dac.end(), lastDac_.begin());
  const bool black = std::all_of(dac.begin(), dac.end(), [](std::uint8_t c) { return c == 0; });
  // A change or an all-black palette sets the count back to zero, so the stillness before a
  // fade-in isn't taken for its end.
  stillFrames_ = still && !black ? stillFrames_ + 1 : 0;
  return stillFrames_ >= 2;
}

}  // namespace jub
