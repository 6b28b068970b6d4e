// The varied issue: an issue of the demo's layout and pictures whose words are what real
// issues hold and the demo lacks: accented letters and the rest of code page 437's letters,
// two blanks after a sentence, words broken at a row's end, lists with hanging indents,
// tables, code, box diagrams, markup characters, every document full to its last row (the
// longest 157), and menu labels as wide as their bars. For the tests. (An issue's cells hold
// no control codes and no blinking attribute: neither does this one.)
#pragma once

#include <cstdint>
#include <vector>

namespace jub::demo {

std::vector<std::uint8_t> makeVariedIssue();

}  // namespace jub::demo
