/*
 * Checks how command-line arguments are parsed against a command's description, and that the usage
 * texts agree with the command and export format tables. Parsing yields either a refusal message
 * or a filled Arguments object, and the first test compares whichever is expected. The second
 * walks the tables and searches the usage strings for their entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/command_line.h"
#include "tools/export/export_formats.h"

namespace jub::tools {
namespace {

TEST(CommandLineTest, ArgumentsAreTakenApartAsTheCommandDescribesThem) {
  const Command& record = commandNamed("record");
  struct Case {
    std::vector<std::string_view> args;
    const char* refusal;  // nullptr: taken
  };
  // An escape byte is accepted as an option's value, but a refusal quoting one shows '?' in its
  // place.
  const Case cases[] = {
      {{"--tour", "a.mov", "--size", "720x540"}, nullptr},
      {{"--size"}, "--size takes WxH"},
      {{"--frobnicate", "a.mov"}, "unexpected argument '--frobnicate'"},
      {{"s.txt", "a.mov", "b.mov"}, "unexpected argument 'b.mov'"},
      {{"--issue", "\x1b[2J", "s.txt"}, nullptr},
      {{"--\x1b[2J"}, "unexpected argument '--?[2J'"},
  };
  for (const Case& c : cases) {
    Arguments given;
    const auto refused = parseArguments(record, c.args, given);
    SCOPED_TRACE(c.refusal ? c.refusal : "taken");
    if (c.refusal == nullptr) {
      EXPECT_FALSE(refused) << *refused;
    } else {
      // Must stop here when nothing was refused, because the next line dereferences the result.
      ASSERT_TRUE(refused);
      EXPECT_EQ(*refused, c.refusal);
    }
  }
  Arguments given;
  // Options and operands may interleave: --codec consumes the argument after it, --force consumes
  // none, and the rest become operands in order.
  ASSERT_FALSE(parseArguments(record, {"--codec", "h264", "s.txt", "--codec", "av1", "--force", "a.mp4"}, given));
  EXPECT_EQ(given.value("--codec"), "av1") << "the last value counts";
  EXPECT_TRUE(given.has("--force"));
  EXPECT_FALSE(given.has("--tour"));
  EXPECT_EQ(given.operands, (std::vector<std::string>{"s.txt", "a.mp4"}));
  Arguments few;
  EXPECT_EQ(parseArguments(commandNamed("export"), {"JUB.EXE"}, few), "too few arguments");
}

TEST(CommandLineTest, EveryUsageNamesItsOptionsAndItsExitStatuses) {
  for (const Command& c : jubtoolCommands()) {
    SCOPED_TRACE(std::string(c.name));
    const std::string usage = usageOf(c);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(usage.rfind("usage: jubtool " + std::string(c.name) + " ", 0), 0u) << usage;
    for (const Option& o : c.options) EXPECT_NE(usage.find("\n  " + std::string(o.name)), std::string::npos) << o.name;
    for (const ExitStatus& e : c.exits) {
      // Status 128 stands for a range and is printed as 128+N.
      const std::string code = e.code == 128 ? "128+N" : std::to_string(e.code);
      EXPECT_NE(usage.find("\n  " + code + "  " + std::string(e.meaning)), std::string::npos) << code;
    }
    EXPECT_NE(jubtoolUsage().find("\n  " + std::string(c.name) + " "), std::string::npos);
  }
  const std::string exportUsage = usageOf(commandNamed("export"));
  for (const exporter::ExportFormat& f : exporter::kExportFormats) {
    EXPECT_NE(exportUsage.find("\n    " + std::string(f.name) + ": "), std::string::npos) << f.name;
    EXPECT_NE(jubtoolUsage().find(std::string(f.name)), std::string::npos) << f.name;
  }
}

}  // namespace
}  // namespace jub::tools
