// The icon of the installed reader: the demo issue's title picture, its middle square of
// 480 x 480 in the colours the reader shows once it has faded in, averaged down to 256 x 256.
// usage: make_icon ISSUE OUT.png
#include <cstdio>

#include "formats/png.h"
#include "host/issue_file.h"
#include "tools/export/block_files.h"

int main(int argc, char** argv) {
  using namespace jub;
  if (argc != 3) return std::fputs("usage: make_icon ISSUE OUT.png\n", stderr), 2;
  IssueBytes issue;
  if (auto problem = readIssueBytes(argv[1], issue)) return std::fprintf(stderr, "make_icon: %s\n", problem->c_str()), 1;
  writePng(exporter::titleIcon(issue.bytes, 256), argv[2]);
  return 0;
}
