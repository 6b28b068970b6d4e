// libFuzzer target: the issue check on any bytes, as the web page and jub judge a file they
// were given (its size and MZ header) before the reader starts. The input is the
// start of a file (at most its 512-byte header); it is judged as it stands (short) and as the
// first bytes of a file of an issue's size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "container/blocks.h"
#include "host/issue_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jub;
  const std::span<const std::uint8_t> start(data, std::min<std::size_t>(size, kHeaderBytes));
  if (!judgeIssueBytes("f", start) && start.size() < kContainerSize) __builtin_trap();  // short is never an issue

  static std::vector<std::uint8_t> file(kContainerSize);
  std::fill_n(file.begin(), kHeaderBytes, 0);
  std::copy(start.begin(), start.end(), file.begin());
  const bool accepted = !judgeIssueBytes("f", file);
  const MzHeader mz = MzHeader::of(file.data());
  if (accepted != (mz.signature && mz.sizesAreTheIssues() && mz.paragraphsAreTheIssues())) __builtin_trap();
  if (accepted && mz.countedBytes() != kContentStart) __builtin_trap();
  return 0;
}
