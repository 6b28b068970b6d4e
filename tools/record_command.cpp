// jubtool record: a reading as a video file, every changed frame at its exact virtual time.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "container/blocks.h"
#include "program/container_file.h"
#include "host/issue_file.h"
#include "formats/file_beside.h"
#include "formats/png.h"
#include "program/program.h"
#include "places/places.h"
#include "platform/ascii.h"
#include "platform/errors.h"
#include "platform/pc.h"
#include "tools/command_inputs.h"
#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/interrupts.h"
#include "tools/record/memory_plan.h"
#include "tools/record/record_host.h"
#include "tools/record/recording.h"
#include "tools/record/tour.h"

namespace jub::tools {

namespace {

// WIDTHxHEIGHT, digits only (no sign, blank or second x), each within its bounds.
bool parseSize(std::string_view s, int& width, int& height) {
  // Five digits at most keep the sum far below an int's limit (99999 at the largest), so the loop
  // cannot overflow. Leading zeros pass: "0640" is 640. An empty part is refused here, which
  // covers "x480" and "640x".
  const auto number = [](std::string_view digits, int& out) {
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
    out = 0;
    for (char c : digits) out = out * 10 + (c - '0');
    return true;
  };
  if (s == "4k") {  // 2160 lines, as video sites count 4K, in the 4:3 box
    width = 2880, height = 2160;
    return true;
  }
  // The split is at the first x, so in "640x480x2" the height part is "480x2" and the digit check
  // refuses it.
  const std::size_t x = s.find('x');
  int w = 0, h = 0;
  if (x == std::string_view::npos || !number(s.substr(0, x), w) || !number(s.substr(x + 1), h)) return false;
  // Odd sizes are refused for every codec, though it is 4:2:0 that needs them even: it keeps one
  // colour sample for each two pixels across and down. The caller's width and height are set only
  // once both numbers have passed.
  if (w < 64 || h < 48 || w > 7680 || h > 4320 || w % 2 != 0 || h % 2 != 0) return false;
  width = w, height = h;
  return true;
}

// --crf, --preset, --threads, --cfr and --silent-audio into options; one sentence for a value
// the codec cannot take.
std::optional<std::string> encoderOptions(const Arguments& given, record::Codec codec, record::VideoOptions& options) {
  // Three digits at most, checked before std::stoi, so that it can neither throw nor overflow. A
  // number outside the range is still stored in out: "300" against a highest of 256 leaves 300
  // there and returns false, so a caller must refuse on false and not go on with the value.
  const auto whole = [](const std::string& text, int lowest, int highest, int& out) {
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(text);
    return out >= lowest && out <= highest;
  };
  const bool lossless = codec == record::Codec::Lossless, h264 = codec == record::Codec::H264;
  if (auto crf = given.value("--crf")) {
    // The scale depends on the encoder: 55 is refused for h264, whose scale ends at 51, and taken
    // for av1, whose scale ends at 63.
    const int highest = h264 ? 51 : 63;
    int value = 0;
    if (lossless) return std::string("--crf is for --codec h264 or av1 (lossless keeps every pixel)");
    if (!whole(*crf, 0, highest, value)) return "--crf takes a whole number from 0 to " + std::to_string(highest) + ", not '" + printable(*crf) + "'";
    options.crf = value;
  }
  if (auto preset = given.value("--preset")) {
    static constexpr const char* kX264[] = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                            "medium",    "slow",      "slower",   "veryslow", "placebo"};
    int value = 0;
    if (lossless) return std::string("--preset is for --codec h264 or av1");
    // The names are compared exactly, so "Fast" is refused. For av1 the preset is checked as a
    // number instead but kept as text, since one string option serves both encoders.
    if (h264 && std::find(std::begin(kX264), std::end(kX264), *preset) == std::end(kX264)) {
      return "--preset takes one of x264's: ultrafast, superfast, veryfast, faster, fast, medium, slow, slower, veryslow or placebo, not '" +
             printable(*preset) + "'";
    }
    if (!h264 && !whole(*preset, 0, 13, value)) return "--preset takes SVT-AV1's 0 (slowest) to 13 (fastest), not '" + printable(*preset) + "'";
    options.preset = *preset;
  }
  if (auto threads = given.value("--threads")) {
    // The number is parsed straight into the options. Without the flag the field keeps its 0,
    // which leaves the choice to the memory plan; a 0 given by hand is refused.
    if (!whole(*threads, 1, 256, options.threads)) return "--threads takes a whole number from 1 to 256, not '" + printable(*threads) + "'";
  }
  if (auto rate = given.value("--cfr")) {
    if (!whole(*rate, 1, 240, options.cfrRate)) return "--cfr takes frames a second, a whole number from 1 to 240, not '" + printable(*rate) + "'";
  }
  options.silentAudio = given.has("--silent-audio");
  return std::nullopt;
}

// True only when every byte was taken and the close succeeded. Buffered bytes may reach the disk
// only in fclose, so a full disk can show up there first. fclose stands first in the condition so
// that the file is closed after a short write too.
bool writeWhole(const std::filesystem::path& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && written;
}

// The tour's proof: a headless run of the script that stops at the first `where` naming
// another block than expected (a line in the name is left out of the comparison).
record::TourCheck tourCheck(const Reading& reading) {
  // The returned function holds reading by reference, so the reading must outlive it. Each call
  // runs the whole script text afresh and returns how many of the expected places were met in
  // order before the first difference.
  return [&reading](const std::string& text, const std::vector<std::string>& expected) {
    struct Strayed {};
    std::size_t matched = 0;
    ScriptHost host(parseScript(text), {}, 0, reading.places());
    // With A, B, C expected and A, B, D met, the third call throws with matched at 2. A place that
    // is missing, or one more than the list holds, ends the run the same way.
    host.onWhere([&](std::uint64_t, const std::optional<PlaceName>& place) {
      if (matched >= expected.size() || !place || place->stem != expected[matched]) throw Strayed{};
      ++matched;
    });
    // The exception is the way out of a run in progress, and a stuck script ends it just as
    // quietly: in both cases the count so far is the answer. Any other exception goes on to the
    // caller.
    try {
      reading.run(host);
    } catch (const Strayed&) {
    } catch (const ScriptStuck&) {
    }
    return matched;
  };
}

}  // namespace

// The steps run from cheap to costly: the command line, the output names, the reading and its
// script, then one run for the outline and one for the video. A refusal in the earlier steps
// returns before any output file is begun. The options are filled in along the way, and must be
// complete before the VideoFile is made.
int record(const std::vector<std::string_view>& args) {
  const Command& command = commandNamed("record");
  Arguments given;
  if (auto done = takeArguments(command, args, given)) return *done;
  const bool tour = given.has("--tour"), printScript = given.has("--print-script"), force = given.has("--force");
  const bool master = given.has("--master");
  if (master && given.value("--size")) {
    return refuse("--master codes each frame at the display's own size; --size is for a presented video", kExitCommandLine);
  }
  if (master && given.value("--cfr")) {
    return refuse("--master keeps every frame at its own time; --cfr is for a presented video", kExitCommandLine);
  }
  int width = 1440, height = 1080;
  if (auto size = given.value("--size"); size && !parseSize(*size, width, height)) {
    return refuse("--size takes WIDTHxHEIGHT, even numbers from 64x48 to 7680x4320, or 4k, not '" + printable(*size) + "'",
                  kExitCommandLine);
  }
  record::Codec codec = record::Codec::Lossless;
  if (auto name = given.value("--codec")) {
    if (*name == "lossless") codec = record::Codec::Lossless;
    else if (*name == "h264") codec = record::Codec::H264;
    else if (*name == "av1") codec = record::Codec::Av1;
    else return refuse("--codec takes lossless, h264 or av1, not '" + printable(*name) + "'", kExitCommandLine);
    // Naming the default is no contradiction: --master with --codec lossless passes.
    if (master && codec != record::Codec::Lossless) return refuse("--master is lossless; it takes no --codec " + *name, kExitCommandLine);
  }
  record::VideoOptions options;
  if (auto planes = given.value("--chroma")) {
    if (*planes != "420" && *planes != "444") return refuse("--chroma takes 420 or 444, not '" + printable(*planes) + "'", kExitCommandLine);
    if (*planes == "444" && codec != record::Codec::H264) return refuse("--chroma 444 is for --codec h264", kExitCommandLine);
    if (*planes == "444") options.chroma = record::Chroma::Yuv444;
  }
  if (auto problem = encoderOptions(given, codec, options)) return refuse(*problem, kExitCommandLine);
  std::uint64_t memory = record::kDefaultMemoryBytes;
  if (auto text = given.value("--memory")) {
    // strtoull alone would take blanks, a sign or trailing letters, so the digit search in the
    // condition refuses those. Empty text gives 0 and falls under 128, and a number too large for
    // the type comes back as its maximum and fails the upper bound. The highest value, 1048576
    // MiB, is 2 to the 40th bytes after the shift and fits.
    const unsigned long long mib = std::strtoull(text->c_str(), nullptr, 10);
    if (mib < 128 || mib > (1ull << 20) || text->find_first_not_of("0123456789") != std::string::npos) {
      return refuse("--memory takes MiB, a whole number from 128 to 1048576, not '" + printable(*text) + "'", kExitCommandLine);
    }
    memory = mib << 20;
  }
  // hardware_concurrency may return 0 when the count is not known; the plan then gets one core.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // A master is planned without a size, because the display's sizes are known only after the
  // outline's run. The plan for a presented video reads the options, so the encoder settings have
  // to be parsed before this.
  const auto plan = master ? record::planMasterMemory(memory, cores) : record::planMemory(codec, width, height, memory, cores, options);
  if (!plan && master) return refuse("a master needs more than the " + std::to_string(memory >> 20) + " MiB allowed (--memory MIB raises it)", kExitCommandLine);
  if (!plan) return refuse(record::doesNotFit(codec, width, height, memory, cores, options), kExitCommandLine);
  record::prepareLibraries(!given.has("--verbose"));
  std::optional<std::filesystem::path> issue;
  if (auto file = given.value("--issue")) issue = *file;
  const std::vector<std::string>& positional = given.operands;
  // SCRIPT and OUT make two operands, --tour with OUT one, and --tour with --print-script none.
  // --print-script without --tour would make one as well, so the condition below refuses that pair
  // by itself.
  const std::size_t wanted = (tour ? 0 : 1) + (printScript ? 0 : 1);
  if (positional.size() != wanted || (printScript && !tour)) {
    return refuseCommandLine(command, printScript && !tour ? "--print-script goes with --tour" : "give SCRIPT or --tour, and OUT");
  }
  std::string scriptPath, outPath;
  if (!tour) scriptPath = positional[0];
  // OUT is the last operand whether or not a SCRIPT stands before it.
  if (!printScript) outPath = positional.back();

  record::Container container;
  const std::optional<std::string> chaptersPath = given.value("--chapters");
  if (!printScript) {
    if (auto problem = record::containerFor(outPath, codec, container)) {
      std::fprintf(stderr, "jubtool: %s\n", problem->c_str());
      return kExitCommandLine;
    }
    if (chaptersPath && *chaptersPath == outPath) return refuse("--chapters names OUT itself", kExitCommandLine);
    // Both outputs are checked now, so that a name that cannot be used is refused before the long
    // work rather than after it.
    for (const std::optional<std::string>& written : {std::optional<std::string>(outPath), chaptersPath}) {
      if (!written) continue;
      std::error_code ec;
      // symlink_status looks at the link itself, so a dangling link counts as existing. So does a
      // path whose status cannot be read, since its type is then not not_found.
      if (!force && std::filesystem::symlink_status(*written, ec).type() != std::filesystem::file_type::not_found) {
        std::fprintf(stderr, "jubtool: %s exists; --force replaces it\n", written->c_str());
        return kExitRecordOut;
      }
      if (auto kept = FileBeside::notReplaceable(*written)) return refuse(*kept, kExitRecordOut);  // before, not after, the recording
    }
  }

  std::unique_ptr<Reading> reading;
  if (auto problem = openReading(issue, ".", reading)) {
    std::fprintf(stderr, "jubtool: %s\n", problem->c_str());
    return kExitIssue;
  }
  const std::filesystem::path& issueFile = reading->file();
  // The places have to be read before the tour is built and before checkOpened, which both use
  // reading->places().
  if (auto refused = readPlaces(*reading)) {
    std::fprintf(stderr, "jubtool: %s\n", refused->sentence.c_str());
    return refused->exitCode;
  }

  std::string text;
  if (tour) {
    text = record::tourScript(reading->places(), tourCheck(*reading));
    if (printScript) {
      std::fputs(text.c_str(), stdout);
      // Output to a pipe or file is buffered, so a failed write may show only at the flush; it
      // then becomes the exit code.
      return std::fflush(stdout) == 0 ? 0 : kExitRecordOut;
    }
  } else if (auto unreadable = readScriptFile(scriptPath, text)) {
    std::fprintf(stderr, "jubtool: %s\n", unreadable->c_str());
    return kExitCommandLine;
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
  // equivalent compares the files and not their names, so a link or another spelling of the issue
  // file's path is caught, with --force too. It needs the opened reading to know which file that
  // is.
  if (std::filesystem::exists(outPath, ec) && std::filesystem::equivalent(outPath, issueFile, ec)) {
    std::fprintf(stderr, "jubtool: the video would be written over the issue file %s\n", outPath.c_str());
    return kExitCommandLine;
  }
  if (auto refused = checkOpened(script, reading->places())) {
    std::fprintf(stderr, "jubtool: %s\n", refused->sentence.c_str());
    return refused->exitCode;
  }

  for (const auto& stale : FileBeside::removeStale(outPath)) {
    std::fprintf(stderr, "jubtool: removed %s, left by a recording that was killed\n", stale.c_str());
  }
  // The video is written under this temporary name, and OUT itself is not touched until
  // putInPlace.
  FileBeside partial(outPath);
  if (!partial.made()) {
    std::fprintf(stderr, "jubtool: cannot write beside %s: %s\n", outPath.c_str(), std::strerror(errno));
    return kExitRecordOut;
  }
  catchInterrupts();  // an interrupt ends the recording at the next retrace and leaves nothing

  // The clock starts before the outline's run, so the speed printed at the end counts both runs.
  const auto wallStart = std::chrono::steady_clock::now();
  try {
    // The reading once without a video: its chapters go into the file's header.
    const record::Outline outline = record::outlineOf(*reading, script);
    options.chapters = outline.chapters;
    options.durationNs = outline.durationNs;
    // An outline without sizes still gets one stream, of the text screen's size, so that the file
    // is never made without a video stream.
    if (master) options.masterSizes = outline.sizes.empty() ? std::vector<record::FrameSize>{{720, 400}} : outline.sizes;
    std::optional<FileBeside> chapterFile;
    if (chaptersPath) {
      chapterFile.emplace(*chaptersPath);
      // The chapter list is written before the video, under a temporary name of its own, so a
      // failure here costs only the outline's run.
      if (!chapterFile->made() || !writeWhole(chapterFile->path(), record::chapterLines(outline.chapters))) {
        std::fprintf(stderr, "jubtool: cannot write %s: %s\n", chaptersPath->c_str(), std::strerror(errno));
        return kExitRecordOut;
      }
    }
    // For a master the width and height passed here are still the default 1440 by 1080 and are not
    // used; masterSizes decides.
    record::VideoFile video(partial.path().string(), container, codec, width, height, *plan, options);
    const std::uint64_t durationNs = record::recordInto(*reading, script, video, isatty(STDERR_FILENO) != 0, outline,
                                                        [](record::RecordHost& host) { printSteps(host); });
    std::string moveProblem;
    if (!partial.putInPlace(force, moveProblem) || (chapterFile && !chapterFile->putInPlace(force, moveProblem))) {
      std::fprintf(stderr, "jubtool: %s; the recording was removed\n", moveProblem.c_str());
      return kExitRecordOut;
    }
    const double seconds = static_cast<double>(durationNs) / 1e9;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Below ten times real time a tenth counts (a recording slower than real time is not "0 times").
    const double speed = wall > 0 ? seconds / wall : 0.0;
    // The precision comes from the argument before speed: 3.27 is printed as 3.3, and 12.4 as 12.
    std::printf("recorded %s: %llu frames, %.3f s of video (%s, %s), in %.1f s: %.*f times real time\n", outPath.c_str(),
                static_cast<unsigned long long>(video.frames()), seconds, video.encoderName().c_str(),
                container.muxer.c_str(), wall, speed < 10 ? 1 : 0, speed);
    return 0;
  } catch (const record::Interrupted& e) {
    std::fprintf(stderr, "\njubtool: interrupted; nothing was written\n");
    // The shell's convention for a process ended by a signal: SIGINT, number 2, gives 130.
    return 128 + e.signal;
  } catch (const record::VideoError& e) {
    std::fprintf(stderr, "jubtool: %s; nothing was written\n", e.what());
    return kExitRecordOut;
  } catch (const PngError& e) {
    std::fprintf(stderr, "jubtool: %s\n", e.what());
    return kExitShot;
  } catch (const ReadingFailed& e) {
    std::fprintf(stderr, "jubtool: %s\n", e.what());
    return kExitIssue;
  }
}

}  // namespace jub::tools
