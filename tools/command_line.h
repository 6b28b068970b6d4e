// The command lines of jubtool: every command described once (its synopsis, what it does, the
// options and the value each takes, its exit statuses), one parser for all of them, and the
// usage that --help, a bad command line and `jubtool --help` print, all from that description.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace jub::tools {

struct Option {
  std::string_view name;   // "--size"
  std::string_view value;  // what it takes ("WxH"); empty for a flag
  std::string_view help;   // lines of the usage, each after two blanks
};

struct ExitStatus {
  int code;
  std::string_view meaning;
};

struct Command {
  std::string_view name;         // "record"
  std::string_view synopsis;     // what follows "jubtool NAME" in the usage (lines after the first: alternatives)
  std::string_view summary;      // its line in `jubtool --help`
  std::string description;       // the usage's lines between the synopsis and the options
  std::vector<Option> options;
  std::vector<ExitStatus> exits;
  std::size_t minOperands = 0, maxOperands = 0;
};

// Every command of jubtool, in the order `jubtool --help` lists them.
std::span<const Command> jubtoolCommands();
const Command& commandNamed(std::string_view name);

std::string usageOf(const Command& command);
// `jubtool --help`: every command with its synopsis and summary.
std::string jubtoolUsage();

// The exit statuses, by name; each command's table says which it has and what they mean there.
inline constexpr int kExitIssue = 1;        // the issue file cannot be used
inline constexpr int kExitCommandLine = 2;  // a command line, script or place that does not fit
inline constexpr int kExitPlayStuck = 3;    // play: the program still ran long after the script
inline constexpr int kExitExportDir = 3;    // export: DIR exists, appeared meanwhile or cannot be written
inline constexpr int kExitShot = 4;         // play, record: a shot could not be written
inline constexpr int kExitPlayShotsAfterEnd = 5;  // play: the issue ended before a shot
inline constexpr int kExitRecordOut = 5;    // record: OUT exists or cannot be written
inline constexpr int kExitPlacesOut = 3;    // places: the list could not be written
inline constexpr int kExitDamaged = 1;      // verify: the issue has findings

// A command line taken apart: the options given (a value once: the last one counts), the
// operands in order.
class Arguments {
 public:
  bool help = false;
  std::vector<std::string> operands;

  bool has(std::string_view option) const;
  std::optional<std::string> value(std::string_view option) const;
  void add(std::string_view option, std::string value) { given_.push_back({std::string(option), std::move(value)}); }

 private:
  struct Given {
    std::string option, value;
  };
  std::vector<Given> given_;
};

// Takes args apart as command describes them: one sentence for an option it does not have,
// an option without its value, or too few or too many operands.
std::optional<std::string> parseArguments(const Command& command, const std::vector<std::string_view>& args, Arguments& out);

// The start of every command: args taken apart for command into given. Nothing when the
// command is to run; else the exit code it ends with: 0 after printing the usage for --help,
// 2 after the sentence and the usage for a command line that does not fit.
std::optional<int> takeArguments(const Command& command, const std::vector<std::string_view>& args, Arguments& given);

// Why a command refuses to run: one sentence and its exit code.
struct Refusal {
  int exitCode;
  std::string sentence;
};

// Says sentence on standard error as jubtool's ("jubtool: …") and returns code.
int refuse(const std::string& sentence, int code);
int refuse(const Refusal& refusal);
// The command line did not fit: the sentence, then the usage, on standard error; exit 2.
int refuseCommandLine(const Command& command, const std::string& sentence);

}  // namespace jub::tools
