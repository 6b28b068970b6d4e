// jubtool record: a reading as a video file, every changed frame at its exact virtual time.
// The options become a request (every check that needs no file first), the files it names are
// told apart, then the request runs: the outline, the video, the file put in place.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "formats/file_beside.h"
#include "formats/png.h"
#include "host/reading.h"
#include "host/script/tour_run.h"
#include "places/places.h"
#include "platform/ascii.h"
#include "tools/command_inputs.h"
#include "tools/export/export_folder.h"
#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/interrupts.h"
#include "tools/record/memory_plan.h"
#include "tools/record_request.h"
#include "tools/record/record_host.h"
#include "tools/record/recording.h"

namespace jub::tools {

namespace {

// True only when every byte was taken and the close succeeded. Buffered bytes may reach the disk
// only in fclose, so a full disk can show up there first. fclose stands first in the condition so
// that the file is closed after a short write too.
bool writeWhole(const std::filesystem::path& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && written;
}

// The request's video of reading's script: the outline, the chapters file, the video, both
// put in place; the line that says what was written.
int recordVideo(const RecordRequest& request, Reading& reading, const Script& script) {
  for (const auto& stale : FileBeside::removeStale(request.outPath)) {
    std::fprintf(stderr, "jubtool: removed %s, left by a recording that was killed\n", printable(stale.string()).c_str());
  }
  FileBeside partial(request.outPath);
  if (!partial.made()) return refuse("cannot write beside " + printable(request.outPath) + ": " + std::strerror(errno), kExitRecordOut);

  const auto wallStart = std::chrono::steady_clock::now();
  // The reading once without a video: its chapters go into the file's header.
  // Both runs read the one opening; a file written over in place between or during them would
  // make a video of two issues: its content is compared before the first and after the last.
  const std::uint64_t content = reading.contentHash();
  const record::Outline outline = record::outlineOf(reading, script);
  exporter::holdForTest("after-outline");  // (a test's)
  record::VideoOptions options = request.options;
  options.chapters = outline.chapters;
  options.durationNs = outline.durationNs;
  if (request.master) options.masterSizes = outline.sizes.empty() ? std::vector<record::FrameSize>{{720, 400}} : outline.sizes;
  std::optional<FileBeside> chapterFile;
  if (request.chaptersPath) {
    chapterFile.emplace(*request.chaptersPath);
    if (!chapterFile->made() || !writeWhole(chapterFile->path(), record::chapterLines(outline.chapters))) {
      return refuse("cannot write " + printable(*request.chaptersPath) + ": " + std::strerror(errno), kExitRecordOut);
    }
  }
  record::VideoFile video(partial.path().string(), request.muxer, request.codec, request.width, request.height, request.plan, options);
  const std::uint64_t durationNs = record::recordInto(reading, script, video, isatty(STDERR_FILENO) != 0, outline,
                                                      [](record::RecordHost& host) { printSteps(host); });
  throwIfInterrupted();  // the last moment at which nothing is in place yet
  if (reading.contentHashNow() != content) {
    return refuse("the issue file " + printable(reading.file().string()) + " changed while it was recorded; nothing was written", kExitIssue);
  }
  std::string moveProblem;
  if (!partial.putInPlace(request.force, moveProblem) || (chapterFile && !chapterFile->putInPlace(request.force, moveProblem))) {
    return refuse(moveProblem + "; the recording was removed", kExitRecordOut);
  }
  const double seconds = static_cast<double>(durationNs) / 1e9;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  // Below ten times real time a tenth counts (a recording slower than real time is not "0 times").
  const double speed = wall > 0 ? seconds / wall : 0.0;
  std::printf("recorded %s: %llu frames, %.3f s of video (%s, %s), in %.1f s: %.*f times real time\n", request.outPath.c_str(),
              static_cast<unsigned long long>(video.frames()), seconds, video.encoderName().c_str(), request.muxer.name.c_str(), wall,
              speed < 10 ? 1 : 0, speed);
  return 0;
}

// The request run: the issue opened once, the script read or the tour made, then the video.
int run(const RecordRequest& request) {
  std::unique_ptr<Reading> reading;
  if (auto problem = openReading(request.issue, ".", reading)) return refuse(*problem, kExitIssue);
  if (auto problem = filesApart(request, reading->file())) return refuse(*problem, kExitCommandLine);
  if (!request.printScript) {
    if (auto refused = targetsFree(request)) return refuse(refused->sentence, refused->exitCode);
  }
  if (auto refused = readPlaces(*reading)) return refuse(refused->sentence, refused->exitCode);

  std::string text;
  if (request.tour) {
    text = runTour(*reading, throwIfInterrupted).script;
    if (request.printScript) {
      std::fputs(text.c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : kExitRecordOut;
    }
  } else if (auto unreadable = readScriptFile(request.scriptPath, text)) {
    return refuse(*unreadable, kExitCommandLine);
  }
  Script script;
  if (auto refused = scriptFrom(text, (request.tour ? std::string("the tour") : request.scriptPath), script)) {
    return refuse(refused->sentence, refused->exitCode);
  }
  if (auto refused = shotsSpare(script, reading->file(), request.scriptPath)) return refuse(refused->sentence, refused->exitCode);
  if (auto refused = checkOpened(script, reading->places())) return refuse(refused->sentence, refused->exitCode);
  return recordVideo(request, *reading, script);
}

}  // namespace

int record(const std::vector<std::string_view>& args) {
  // Before any real work: an interrupt at any moment from here on gets its sentence.
  catchInterrupts();
  const Command& command = commandNamed("record");
  Arguments given;
  if (auto done = takeArguments(command, args, given)) return *done;
  RecordRequest request;
  if (auto refused = requestFrom(command, given, request)) return *refused;
  record::prepareLibraries(!request.verbose);
  exporter::holdForTest("before-work");  // (a test's: interrupts are caught by now)
  try {
    throwIfInterrupted();
    return run(request);
  } catch (const Interrupted& e) {
    std::fprintf(stderr, "\njubtool: interrupted; nothing was written\n");
    return 128 + e.signal;
  } catch (const record::VideoError& e) {
    return refuse(std::string(e.what()) + "; nothing was written", kExitRecordOut);
  } catch (const PngError& e) {
    return refuse(e.what(), kExitShot);
  } catch (const ReadingFailed& e) {
    return refuse(e.what(), kExitIssue);
  }
}

}  // namespace jub::tools
