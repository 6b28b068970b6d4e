#include <gtest/gtest.h>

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
  for (const Case& c : cases) EXPECT_EQ(isUtf8(c.text), c.utf8) << testing::PrintToString(c.text);
  // Every glyph of the code page, as jub writes it, is UTF-8.
  std::string all;
  for (int code = 0; code < 256; ++code) appendUtf8(all, unicodeForCp437(static_cast<std::uint8_t>(code)));
  EXPECT_TRUE(isUtf8(all));
}

}  // namespace
}  // namespace jub
