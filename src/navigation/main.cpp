// jub, the reader: plays the issue file JUB.EXE of the current directory in a window.
#include <cstdio>
#include <cstring>
#include <memory>

#include "container/container_file.h"
#include "host/sdl_host.h"
#include "navigation/program.h"
#include "platform/errors.h"

namespace {

constexpr char kHelp[] =
    "usage: jub\n"
    "Reads the issue file JUB.EXE in the current directory and shows it in a window.\n"
    "Keys: arrows move, Enter opens, Esc goes back; any key closes a picture.\n"
    "Alt+Enter or F11: fullscreen. Closing the window ends the reader.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
    std::fputs(kHelp, help ? stdout : stderr);
    if (!help) std::fprintf(stderr, "jub: takes no arguments; run it in the folder that holds JUB.EXE\n");
    return help ? 0 : 2;
  }
  if (auto problem = jub::checkIssueFile(".")) {
    std::fprintf(stderr, "jub: %s\n", problem->c_str());
    return 1;
  }
  // The program's fixed data area, as it lay in the original's data segment.
  static jub::DataArea data;
  try {
    jub::SdlHost host;
    jub::Pc pc({.currentDirectory = "."}, host);
    jub::runProgram(pc, data);
  } catch (const jub::ProgramExit& exit) {
    return exit.code;
  } catch (const jub::ContainerError& e) {
    std::fprintf(stderr, "jub: %s\n", e.what());
    return 1;
  } catch (const jub::SdlError& e) {
    std::fprintf(stderr, "jub: %s\n", e.what());
    return 1;
  }
  return 1;
}
