// jubtool play: the whole reader on the headless host, driven by a script.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "container/blocks.h"
#include "container/container_file.h"
#include "host/script_host.h"
#include "navigation/program.h"
#include "platform/errors.h"
#include "platform/vesa.h"
#include "tools/commands.h"

namespace jub::tools {

namespace {

constexpr char kUsage[] =
    "usage: jubtool play [--issue FILE] [--granularity KB] [--clock HH:MM:SS] SCRIPT\n"
    "  SCRIPT: one step a line: wait SECONDS, press KEY, release KEY, tap KEY,\n"
    "          hold KEY SECONDS, shot FILE.png, # comment\n";

std::optional<std::uint64_t> parseClock(std::string_view s) {
  unsigned h = 0, m = 0, sec = 0;
  char extra = 0;
  if (std::sscanf(std::string(s).c_str(), "%2u:%2u:%2u%c", &h, &m, &sec, &extra) != 3 || h > 23 || m > 59 || sec > 59) {
    return std::nullopt;
  }
  return ((h * 60ull + m) * 60 + sec) * 1'000'000'000;
}

// The folder the emulated DOS sees as its current directory: the issue's own folder when the
// file is called JUB.EXE there, else a temporary folder with JUB.EXE linked to it.
class IssueFolder {
 public:
  explicit IssueFolder(const std::filesystem::path& issue) {
    const auto parent = issue.has_parent_path() ? issue.parent_path() : std::filesystem::path(".");
    const auto found = findIgnoringCase(parent, kContainerName);
    // A name that differs only in case finds the file, as DOS would.
    if (found && (!std::filesystem::exists(issue) || std::filesystem::equivalent(*found, issue))) {
      folder_ = parent;
      return;
    }
    temporary_ = std::filesystem::temp_directory_path() / ("jubtool-play-" + std::to_string(::getpid()));
    std::filesystem::create_directories(temporary_);
    std::filesystem::create_symlink(std::filesystem::absolute(issue), temporary_ / kContainerName);
    folder_ = temporary_;
  }
  ~IssueFolder() {
    std::error_code ec;
    if (!temporary_.empty()) std::filesystem::remove_all(temporary_, ec);
  }
  IssueFolder(const IssueFolder&) = delete;
  IssueFolder& operator=(const IssueFolder&) = delete;
  const std::filesystem::path& path() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path temporary_;
};

}  // namespace

int play(const std::vector<std::string_view>& args) {
  PcConfig config;
  std::filesystem::path issue = kContainerName;
  std::string scriptPath;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--issue" && hasValue) {
      issue = std::string(args[++i]);
    } else if (a == "--granularity" && hasValue) {
      const std::string v(args[++i]);
      const unsigned kb = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 10));
      if (!isOfferedGranularity(kb)) {
        std::fprintf(stderr, "jubtool: --granularity takes 64, 16, 4 or 1, not '%s'\n", v.c_str());
        return 2;
      }
      config.windowGranularityKb = kb;
    } else if (a == "--clock" && hasValue) {
      const auto clock = parseClock(args[++i]);
      if (!clock) {
        std::fprintf(stderr, "jubtool: --clock takes HH:MM:SS, not '%.*s'\n", static_cast<int>(args[i].size()), args[i].data());
        return 2;
      }
      config.startTimeOfDayNs = *clock;
    } else if (scriptPath.empty() && !a.starts_with("--")) {
      scriptPath = std::string(a);
    } else {
      std::fprintf(stderr, "jubtool: unexpected argument '%.*s'\n%s", static_cast<int>(a.size()), a.data(), kUsage);
      return 2;
    }
  }
  if (scriptPath.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::ifstream scriptFile(scriptPath);
  if (!scriptFile) {
    std::fprintf(stderr, "jubtool: cannot read the script %s\n", scriptPath.c_str());
    return 2;
  }
  std::stringstream text;
  text << scriptFile.rdbuf();

  try {
    const Script script = parseScript(text.str());
    const auto parent = issue.has_parent_path() ? issue.parent_path() : std::filesystem::path(".");
    if (!std::filesystem::exists(issue)) {
      if (auto problem = checkIssueFile(parent)) {
        std::fprintf(stderr, "jubtool: %s\n", problem->c_str());
        return 1;
      }
    }
    IssueFolder folder(issue);
    if (auto problem = checkIssueFile(folder.path())) {
      std::fprintf(stderr, "jubtool: %s\n", problem->c_str());
      return 1;
    }
    config.currentDirectory = folder.path();
    ScriptHost host(script, ".");
    host.onShot([](const ScriptHost::TakenShot& s) {
      std::printf("shot %s at %.3f s\n", s.file.c_str(), static_cast<double>(s.atNs) / 1e9);
    });
    Pc pc(config, host);
    auto data = std::make_unique<DataArea>();
    try {
      runProgram(pc, *data);
    } catch (const ProgramExit& exit) {
      std::printf("exit %d after %.3f s\n", exit.code, static_cast<double>(pc.now()) / 1e9);
      return exit.code;
    }
  } catch (const ScriptError& e) {
    std::fprintf(stderr, "jubtool: %s: %s\n", scriptPath.c_str(), e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "jubtool: %s\n", e.what());
    return 1;
  }
  return 1;
}

}  // namespace jub::tools
