// jubtool: the companion of the reader for people who keep, check and study issues.
//   jubtool make-demo DIR     write the demo issue as DIR/JUB.EXE
//   jubtool verify FILE       check an issue file against the layout and block formats
//   jubtool play [...] SCRIPT run the reader headless (see --help)
//   jubtool export FILE DIR   the issue as text, prose, ANSI art, XBin, PNG, HTML and a zip (see --help)
//   jubtool record [...] OUT  a reading as a video file (see --help)
//   jubtool places FILE       every place of an issue, with its title
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/version.h"
#include "platform/ascii.h"
#include "tools/command_line.h"
#include "tools/commands.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(jub::tools::jubtoolUsage().c_str(), args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  if (args[0] == "--version") return std::printf("jubtool %s (commit %s)\n", jub::kVersion, jub::kCommit), 0;
  const std::string_view command = args[0];
  args.erase(args.begin());
  if (command == "make-demo") return jub::tools::makeDemo(args);
  if (command == "verify") return jub::tools::verify(args);
  if (command == "play") return jub::tools::play(args);
  if (command == "export") return jub::tools::exportIssue(args);
  if (command == "record") return jub::tools::record(args);
  if (command == "places") return jub::tools::places(args);
  std::fprintf(stderr, "jubtool: unknown command '%s'\n%s", jub::printable(command).c_str(), jub::tools::jubtoolUsage().c_str());
  return 2;
}
