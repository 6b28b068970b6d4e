// The icon of the installed reader and of the web edition: the demo issue's title picture, its
// middle square of 480 x 480 in the colours the reader shows once it has faded in, averaged
// down (or, above 480, enlarged by nearest pixels) to SIDE x SIDE (default 256).
// usage: make_icon ISSUE OUT.png [SIDE]
#include <cstdio>
#include <cstdlib>

#include "formats/png.h"
#include "host/issue_file.h"
#include "tools/export/block_files.h"

int main(int argc, char** argv) {
  using namespace jub;
  const int side = argc == 4 ? std::atoi(argv[3]) : 256;
  if ((argc != 3 && argc != 4) || side < 16 || side > 1024) return std::fputs("usage: make_icon ISSUE OUT.png [SIDE: 16 to 1024]\n", stderr), 2;
  IssueBytes issue;
  if (auto problem = readIssueBytes(argv[1], issue)) return std::fprintf(stderr, "make_icon: %s\n", problem->c_str()), 1;
  writePng(exporter::titleIcon(issue.bytes, side), argv[2]);
  return 0;
}
