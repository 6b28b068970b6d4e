// libFuzzer target: the parser of `jubtool play` scripts on any text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/script/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const jub::Script s = jub::parseScript(std::string_view(reinterpret_cast<const char*>(data), size));
    if (s.endNs > jub::kMaxScriptNs) __builtin_trap();  // the bound holds for every script accepted
  } catch (const jub::ScriptError&) {
  }
  return 0;
}
