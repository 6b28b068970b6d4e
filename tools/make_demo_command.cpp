// jubtool make-demo [--varied] DIR: writes the demo issue (or the varied issue) as DIR/JUB.EXE
// (beside it first, then renamed).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "container/blocks.h"
#include "platform/ascii.h"
#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/demo/demo_issue.h"
#include "tools/demo/varied_issue.h"

namespace jub::tools {

int makeDemo(const std::vector<std::string_view>& args) {
  const Command& command = commandNamed("make-demo");
  Arguments given;
  // A value here is the exit status to return at once; only past this line is operands[0] read.
  if (auto done = takeArguments(command, args, given)) return *done;
  const std::filesystem::path dir{given.operands[0]};
  std::error_code ec;
  // An error here needs no check of its own: without the directory the partial file cannot be
  // opened, and the test after the write reports it.
  std::filesystem::create_directories(dir, ec);
  const std::filesystem::path path = dir / kContainerName;
  // Kept in the target's own directory, so that the rename does not have to cross file systems.
  const std::filesystem::path partial = dir / (std::string(kContainerName) + ".partial");
  const auto issue = given.has("--varied") ? demo::makeVariedIssue() : demo::makeDemoIssue();
  {
    // The end of the inner block closes this stream, so its buffered bytes are handed over before
    // the rename.
    std::ofstream out(partial, std::ios::binary);
    out.write(reinterpret_cast<const char*>(issue.data()), static_cast<std::streamsize>(issue.size()));
    if (!out) {
      return refuse("cannot write " + printable(partial.string()), 1);
    }
  }
  std::filesystem::rename(partial, path, ec);
  if (ec) {
    return refuse("cannot write " + printable(path.string()) + ": " + ec.message(), 1);
  }
  std::printf("wrote %s (%zu bytes)\n", path.c_str(), issue.size());
  return 0;
}

}  // namespace jub::tools
