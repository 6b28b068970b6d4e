// jubtool: the companion of the reader for people who keep, check and study issues.
//   jubtool make-demo DIR     write the demo issue as DIR/JUB.EXE
//   jubtool verify FILE       check an issue file against the layout and block formats
//   jubtool play [...] SCRIPT run the reader headless (see --help)
//   jubtool export FILE DIR   the issue as text, ANSI art, PNG and HTML (see --help)
//   jubtool record [...] OUT  a reading as a video file (see --help)
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tools/commands.h"

namespace {

constexpr char kUsage[] =
    "usage: jubtool COMMAND [ARGS]\n"
    "  make-demo DIR      write the demo issue as DIR/JUB.EXE\n"
    "  verify FILE        check an issue file; exit 0 only when every check holds\n"
    "  play [--issue FILE] [--granularity KB] [--clock HH:MM:SS] SCRIPT\n"
    "                     run the reader headless on a script of key presses and shots\n"
    "  export FILE DIR [--formats text,ansi,png,html] [--force]\n"
    "                     write the issue as text, ANSI art, PNG and a static HTML edition\n"
    "  record [--issue FILE] (--tour | SCRIPT) OUT [--size WxH] [--codec lossless|h264|av1] [--force]\n"
    "                     record a reading as a video, every frame at its virtual time\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  const std::string_view command = args[0];
  args.erase(args.begin());
  if (command == "make-demo") return jub::tools::makeDemo(args);
  if (command == "verify") return jub::tools::verify(args);
  if (command == "play") return jub::tools::play(args);
  if (command == "export") return jub::tools::exportIssue(args);
  if (command == "record") return jub::tools::record(args);
  std::fprintf(stderr, "jubtool: unknown command '%.*s'\n%s", static_cast<int>(command.size()), command.data(), kUsage);
  return 2;
}
