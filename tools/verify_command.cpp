// jubtool verify FILE: checks an issue file against the layout and block formats.
#include <cstdio>
#include <string>

#include "host/issue_file.h"
#include "tools/commands.h"
#include "tools/verify/verify_issue.h"

namespace jub::tools {

int verify(const std::vector<std::string_view>& args) {
  if (args.size() != 1) {
    std::fputs("usage: jubtool verify FILE\n", stderr);
    return 2;
  }
  const std::string path(args[0]);
  IssueBytes file;
  if (auto problem = readIssueBytes(path, file)) {
    std::fprintf(stderr, "jubtool: %s\n", problem->c_str());
    return 2;
  }
  const VerifyReport report = verifyIssue(file.bytes, file.fileSize);
  std::printf("%s\n", path.c_str());
  for (const std::string& line : report.checked) std::printf("  checked %s\n", line.c_str());
  for (const std::string& line : report.findings) std::printf("  FINDING %s\n", line.c_str());
  std::printf("%s: %zu finding%s\n", report.ok() ? "ok" : "damaged", report.findings.size(),
              report.findings.size() == 1 ? "" : "s");
  return report.ok() ? 0 : 1;
}

}  // namespace jub::tools
