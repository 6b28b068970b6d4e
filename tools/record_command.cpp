// jubtool record: a reading as a video file, every changed frame at its exact virtual time.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "container/blocks.h"
#include "program/container_file.h"
#include "host/issue_file.h"
#include "formats/file_beside.h"
#include "formats/png.h"
#include "program/program.h"
#include "places/places.h"
#include "platform/errors.h"
#include "platform/pc.h"
#include "tools/command_inputs.h"
#include "tools/commands.h"
#include "tools/interrupts.h"
#include "tools/record/record_host.h"
#include "tools/record/tour.h"

namespace jub::tools {

namespace {

constexpr char kUsage[] =
    "usage: jubtool record [--issue FILE] (--tour | SCRIPT) OUT [--size WxH] [--codec CODEC] [--force]\n"
    "       jubtool record [--issue FILE] --tour --print-script\n"
    "  records a reading as a video: the steps of SCRIPT as `jubtool play` takes them, or with\n"
    "  --tour a whole reading of the issue (--print-script writes that script out instead);\n"
    "  every frame the display finishes that differs from the one before, at its virtual time\n"
    "  (text 70.09, pictures 59.94 frames a second; a still screen costs no frames). The video\n"
    "  ends when the issue ends or the script is over.\n"
    "  OUT: .mov (QuickTime), .mp4 (MPEG-4, for video sites), .mkv (Matroska) or .webm; the\n"
    "    Matroska and WebM muxers round every time to a millisecond, .mov and .mp4 keep it to\n"
    "    the microsecond. OUT is written complete or not at all; --force replaces it.\n"
    "  --size WxH: the picture (default 1440x1080), each frame in its 4:3 box\n"
    "  --codec lossless (default: FFV1, bit-exact RGB; .mov or .mkv), h264 (CRF 18; .mp4, .mov or\n"
    "    .mkv) or av1 (.mp4, .mov, .mkv or .webm)\n"
    "exit status: 0 written; 1 the issue file cannot be used; 2 a bad command line, script or\n"
    "  place; 4 a shot could not be written; 5 OUT exists (without --force) or cannot be\n"
    "  written; 128 + the signal's number when interrupted (130 for Ctrl-C); nothing is left\n"
    "  behind but a complete OUT\n";

constexpr int kExitIssue = 1;
constexpr int kExitUsage = 2;
constexpr int kExitShot = 4;
constexpr int kExitOutput = 5;

bool parseSize(std::string_view s, int& width, int& height) {
  char x = 0, extra = 0;
  if (std::sscanf(std::string(s).c_str(), "%d%c%d%c", &width, &x, &height, &extra) != 3 || x != 'x') return false;
  return width >= 64 && height >= 48 && width <= 7680 && height <= 4320 && width % 2 == 0 && height % 2 == 0;
}

// The tour's proof: a headless run of the script that stops at the first `where` naming
// another block than expected (a line in the name is left out of the comparison).
record::TourCheck tourCheck(const Reading& reading) {
  return [&reading](const std::string& text, const std::vector<std::string>& expected) {
    struct Strayed {};
    std::size_t matched = 0;
    ScriptHost host(parseScript(text), {}, 0, reading.places());
    host.onWhere([&](std::uint64_t, const std::optional<PlaceName>& place) {
      if (matched >= expected.size() || !place || place->stem != expected[matched]) throw Strayed{};
      ++matched;
    });
    try {
      reading.run(host);
    } catch (const Strayed&) {
    } catch (const ScriptStuck&) {
    }
    return matched;
  };
}

}  // namespace

int record(const std::vector<std::string_view>& args) {
  std::optional<std::filesystem::path> issue;
  std::string scriptPath, outPath;
  bool tour = false, printScript = false, force = false;
  int width = 1440, height = 1080;
  record::Codec codec = record::Codec::Lossless;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--issue" && hasValue) {
      issue = std::string(args[++i]);
    } else if (a == "--tour") {
      tour = true;
    } else if (a == "--print-script") {
      printScript = true;
    } else if (a == "--force") {
      force = true;
    } else if (a == "--size" && hasValue) {
      if (!parseSize(args[++i], width, height)) {
        std::fprintf(stderr, "jubtool: --size takes WIDTHxHEIGHT, even numbers from 64x48 to 7680x4320, not '%.*s'\n",
                     static_cast<int>(args[i].size()), args[i].data());
        return kExitUsage;
      }
    } else if (a == "--codec" && hasValue) {
      const std::string_view c = args[++i];
      if (c == "lossless") codec = record::Codec::Lossless;
      else if (c == "h264") codec = record::Codec::H264;
      else if (c == "av1") codec = record::Codec::Av1;
      else {
        std::fprintf(stderr, "jubtool: --codec takes lossless, h264 or av1, not '%.*s'\n", static_cast<int>(c.size()), c.data());
        return kExitUsage;
      }
    } else if (!a.starts_with("--") && positional.size() < 2) {
      positional.emplace_back(a);
    } else {
      std::fprintf(stderr, "jubtool: unexpected argument '%.*s'\n%s", static_cast<int>(a.size()), a.data(), kUsage);
      return kExitUsage;
    }
  }
  const std::size_t wanted = (tour ? 0 : 1) + (printScript ? 0 : 1);
  if (positional.size() != wanted || (printScript && !tour)) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  if (!tour) scriptPath = positional[0];
  if (!printScript) outPath = positional.back();

  record::Container container;
  if (!printScript) {
    if (auto problem = record::containerFor(outPath, codec, container)) {
      std::fprintf(stderr, "jubtool: %s\n", problem->c_str());
      return kExitUsage;
    }
    std::error_code ec;
    if (!force && std::filesystem::symlink_status(outPath, ec).type() != std::filesystem::file_type::not_found) {
      std::fprintf(stderr, "jubtool: %s exists; --force replaces it\n", outPath.c_str());
      return kExitOutput;
    }
  }

  std::unique_ptr<Reading> reading;
  if (auto problem = openIssue(issue, reading)) {
    std::fprintf(stderr, "jubtool: %s\n", problem->c_str());
    return kExitIssue;
  }
  const std::filesystem::path& issueFile = reading->file();
  if (auto refused = readPlaces(*reading)) {
    std::fprintf(stderr, "jubtool: %s\n", refused->sentence.c_str());
    return refused->exitCode;
  }

  std::string text;
  if (tour) {
    text = record::tourScript(reading->places(), tourCheck(*reading));
    if (printScript) {
      std::fputs(text.c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : kExitOutput;
    }
  } else if (auto unreadable = readScriptFile(scriptPath, text)) {
    std::fprintf(stderr, "jubtool: %s\n", unreadable->c_str());
    return kExitUsage;
  }
  Script script;
  if (auto refused = scriptFrom(text, (tour ? std::string("the tour") : scriptPath), script)) {
    std::fprintf(stderr, "jubtool: %s\n", refused->sentence.c_str());
    return refused->exitCode;
  }
  if (auto refused = shotsSpare(script, issueFile, scriptPath)) {
    std::fprintf(stderr, "jubtool: %s\n", refused->sentence.c_str());
    return refused->exitCode;
  }
  std::error_code ec;
  if (std::filesystem::exists(outPath, ec) && std::filesystem::equivalent(outPath, issueFile, ec)) {
    std::fprintf(stderr, "jubtool: the video would be written over the issue file %s\n", outPath.c_str());
    return kExitUsage;
  }
  if (auto refused = checkOpened(script, reading->places())) {
    std::fprintf(stderr, "jubtool: %s\n", refused->sentence.c_str());
    return refused->exitCode;
  }

  FileBeside partial(outPath);
  if (!partial.made()) {
    std::fprintf(stderr, "jubtool: cannot write beside %s: %s\n", outPath.c_str(), std::strerror(errno));
    return kExitOutput;
  }
  catchInterrupts();  // an interrupt ends the recording at the next retrace and leaves nothing

  const auto wallStart = std::chrono::steady_clock::now();
  try {
    record::VideoFile video(partial.path().string(), container, codec, width, height);
    record::RecordHost host(script, reading->places(), video, isatty(STDERR_FILENO) != 0);
    printSteps(host);
    std::uint64_t endNs = 0;
    try {
      endNs = reading->run(host).atNs;
    } catch (const ScriptStuck&) {  // the script is over: so is the video
      endNs = host.videoStartNs() + script.endNs;
    }
    if (isatty(STDERR_FILENO) != 0) std::fputs("\n", stderr);
    video.finish(endNs - host.videoStartNs());
    std::string moveProblem;
    if (!partial.putInPlace(force, moveProblem)) {
      std::fprintf(stderr, "jubtool: %s; the recording was removed\n", moveProblem.c_str());
      return kExitOutput;
    }
    const double seconds = static_cast<double>(endNs - host.videoStartNs()) / 1e9;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("recorded %s: %llu frames, %.3f s of video (%s, %s), in %.1f s: %.0f times real time\n", outPath.c_str(),
                static_cast<unsigned long long>(video.frames()), seconds, video.encoderName().c_str(),
                container.muxer.c_str(), wall, wall > 0 ? seconds / wall : 0.0);
    return 0;
  } catch (const record::Interrupted& e) {
    std::fprintf(stderr, "\njubtool: interrupted; nothing was written\n");
    return 128 + e.signal;
  } catch (const record::VideoError& e) {
    std::fprintf(stderr, "jubtool: %s; nothing was written\n", e.what());
    return kExitOutput;
  } catch (const PngError& e) {
    std::fprintf(stderr, "jubtool: %s\n", e.what());
    return kExitShot;
  } catch (const ReadingFailed& e) {
    std::fprintf(stderr, "jubtool: %s\n", e.what());
    return kExitIssue;
  }
}

}  // namespace jub::tools
