// Words from outside as a sentence repeats them: letters kept, controls and broken bytes not.
#include <gtest/gtest.h>

#include <string>

#include "platform/ascii.h"

namespace jub {
namespace {

TEST(PrintableTest, KeepsLettersAndTurnsControlsAndBrokenBytesIntoQuestionMarks) {
  struct Case {
    const char* what;
    std::string given, shown;
  };
  // A well-formed character that is refused gives one question mark however many bytes it takes:
  // C2 9B gives one. Malformed input gives one for each byte, so the three bytes of the surrogate
  // give three. The DEL case is split into several literals because a hex escape takes in every
  // hex digit after it, and would swallow the b or the 2.
  const Case cases[] = {
      {"plain ASCII", "JUB.EXE", "JUB.EXE"},
      {"letters of any script", "Jürgen Möller · Ärger & Söhne — 東京", "Jürgen Möller · Ärger & Söhne — 東京"},
      {"an escape that would retitle the window", "x\x1b]0;owned\x07y", "x?]0;owned?y"},
      {"a newline that would split the sentence", "a\nb\rc\td", "a?b?c?d"},
      {"DEL and a C1 control (CSI)", "a\x7f" "b\xc2\x9b" "2J", "a?b?2J"},
      {"the line and paragraph separators", "a\u2028b\u2029c", "a?b?c"},
      {"a letter cut short at the end", "K\xc3", "K?"},
      {"a stray continuation byte", "a\x80z", "a?z"},
      {"an overlong slash", "\xc0\xaf", "??"},
      {"a surrogate", "\xed\xa0\x80", "???"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "????"},
  };
  for (const Case& c : cases) EXPECT_EQ(printable(c.given), c.shown) << c.what;
}

TEST(PrintableTest, CutsALongWordAtAHundredCharactersNotInsideALetter) {
  EXPECT_EQ(printable(std::string(100, 'a')), std::string(100, 'a'));
  EXPECT_EQ(printable(std::string(101, 'a')), std::string(100, 'a') + "...");
  // Each ü is two bytes in UTF-8, so a limit counted in bytes would stop after 50 letters, not
  // 100.
  std::string umlauts;
  for (int i = 0; i < 150; ++i) umlauts += "ü";
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += "ü";
  EXPECT_EQ(printable(umlauts), hundred + "...");
  // 100 characters and the three dots.
  EXPECT_EQ(printable(std::string(2'000'000, 'x')).size(), 103u) << "a 2 MB word: a sentence, not 2 MB";
}

}  // namespace
}  // namespace jub
