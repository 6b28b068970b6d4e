#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "formats/cp437.h"

namespace jub {
namespace {

TEST(Utf8Test, OnlyWellFormedSequencesAreUtf8) {
  struct Case {
    std::string text;
    bool utf8;
  };
  const Case cases[] = {
      {"", true}, {"plain", true}, {"K\xC3\xB6ln", true}, {"\xE2\x95\x94", true}, {"\xF0\x9F\x98\x80", true},
      {"a\xFF" "b", false},            // never a byte of UTF-8
      {"\xC3", false},                 // cut short
      {"\xC3(", false},                // not followed by a continuation
      {"\x80", false},                 // a continuation alone
      {"\xC0\xAF", false},             // an overlong '/'
      {"\xE0\x80\xAF", false},         // another
      {"\xED\xA0\x80", false},         // a surrogate
      {"\xF4\x90\x80\x80", false},     // past U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isUtf8(c.text), c.utf8) << testing::PrintToString(c.text);
    EXPECT_EQ(codePointsOf(c.text).has_value(), c.utf8) << testing::PrintToString(c.text);
  }
  EXPECT_EQ(codePointsOf("K\xC3\xB6ln \xE2\x95\x94"), std::u32string(U"K\u00F6ln \u2554"));
  // Every glyph of the code page, as jub writes it, is UTF-8.
  std::string all;
  for (int code = 0; code < 256; ++code) appendUtf8(all, unicodeForCp437(static_cast<std::uint8_t>(code)));
  EXPECT_TRUE(isUtf8(all));
  // Every length of UTF-8 written back as it was read, beyond the first plane too.
  for (const char* text : {"a", "\xC3\xB6", "\xE2\x95\x94", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF"}) {
    std::string back;
    const std::u32string points = codePointsOf(text).value_or(U"");
    for (char32_t c : points) appendUtf8(back, c);
    EXPECT_EQ(back, text) << testing::PrintToString(std::string(text));
  }
}

TEST(Utf8Test, TextWithACodeForEachCharacterComesBackInCodePage437) {
  struct Case {
    std::string text;
    std::optional<std::string> cp437;
  };
  const Case cases[] = {
      {"", ""}, {"plain ASCII ~", "plain ASCII ~"},
      {"Gr\u00FC\u00DFe aus K\u00F6ln", "Gr\x81\xE1" "e aus K\x94ln"},
      {"\u2554\u2550\u2557 \u00BD \u03C0 \u00A0", "\xC9\xCD\xBB \xAB \xE3 \xFF"},
      {"\u00F8", std::nullopt},      // Danish o-slash: no code in 437
      {"\u2014", std::nullopt},      // an em dash
      {"a\tb", std::nullopt},        // a control character: on screen it is a glyph
      {"\u263A", std::nullopt},      // which is why the glyphs of 01h-1Fh are not taken back
      {"K\xC3", std::nullopt},       // not UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(cp437OfUtf8(c.text), c.cp437) << testing::PrintToString(c.text);
  EXPECT_EQ(cp437Approximately("Gr\u00FC\u00DF \u00F8 \U0001F600 a\tb"), "Gr\x81\xE1 ? ? a?b") << "? for what has no code";
  EXPECT_EQ(cp437Approximately("K\xC3"), "??") << "not UTF-8: nothing of it is guessed";
  // Every letter above 7Fh goes there and back.
  for (int code = 0x80; code < 0x100; ++code) {
    std::string utf8;
    appendUtf8(utf8, unicodeForCp437(static_cast<std::uint8_t>(code)));
    EXPECT_EQ(cp437OfUtf8(utf8), std::string(1, static_cast<char>(code))) << code;
  }
}

}  // namespace
}  // namespace jub
