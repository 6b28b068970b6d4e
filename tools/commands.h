// The commands of jubtool; each returns the process exit code and reports on stderr.
#pragma once

#include <string_view>
#include <vector>

namespace jub::tools {

int makeDemo(const std::vector<std::string_view>& args);
int verify(const std::vector<std::string_view>& args);
int play(const std::vector<std::string_view>& args);
int exportIssue(const std::vector<std::string_view>& args);
int record(const std::vector<std::string_view>& args);
int places(const std::vector<std::string_view>& args);

}  // namespace jub::tools
