// jubtool places FILE: every place of an issue, one a line: its name and its title, as `jub`,
// `play`'s open and the web edition's address take them (and shell completion offers them).
#include <cstdio>
#include <cstring>

#include "host/reading.h"
#include "tools/command_line.h"
#include "tools/commands.h"

namespace jub::tools {

int places(const std::vector<std::string_view>& args) {
  const Command& command = commandNamed("places");
  Arguments given;
  if (auto done = takeArguments(command, args, given)) return *done;
  std::unique_ptr<Reading> reading;
  auto problem = openReading(std::filesystem::path(given.operands[0]), ".", reading);
  if (!problem) problem = reading->readPlaces();
  if (problem) return refuse(*problem, kExitIssue);
  for (const Place& p : reading->places()) std::printf("%s\t%s\n", p.stem.c_str(), p.displayName().c_str());
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  return refuse(std::string("the list of places could not be written: ") + std::strerror(errno), kExitPlacesOut);
}

}  // namespace jub::tools
