// jubtool verify FILE: checks an issue file against the layout and block formats.
#include <cstdio>
#include <string>

#include "host/issue_file.h"
#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/verify/verify_issue.h"

namespace jub::tools {

int verify(const std::vector<std::string_view>& args) {
  const Command& command = commandNamed("verify");
  Arguments given;
  // A value here is the exit code of a call that is already finished; only an empty result lets
  // the command go on to its operand.
  if (auto done = takeArguments(command, args, given)) return *done;
  const std::string& path = given.operands[0];
  IssueBytes file;
  // A file that cannot be read ends with a different exit code constant from one that was read and
  // found damaged.
  if (auto problem = readIssueBytes(path, file)) return refuse(*problem, kExitCommandLine);
  const VerifyReport report = verifyIssue(file.bytes, file.fileSize);
  std::printf("%s\n", path.c_str());
  for (const std::string& line : report.checked) std::printf("  checked %s\n", line.c_str());
  for (const std::string& line : report.findings) std::printf("  FINDING %s\n", line.c_str());
  std::printf("%s: %zu finding%s\n", report.ok() ? "ok" : "damaged", report.findings.size(),
              report.findings.size() == 1 ? "" : "s");
  // Any single finding makes the command fail, so scripts can rely on the exit code without
  // reading the output.
  return report.ok() ? 0 : kExitDamaged;
}

}  // namespace jub::tools
