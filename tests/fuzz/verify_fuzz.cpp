// libFuzzer target: the issue checker of `jubtool verify` on any bytes, of any length.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tools/verify/verify_issue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto report = jub::verifyIssue(std::span(data, size));
  return report.checked.empty() ? -1 : 0;
}
