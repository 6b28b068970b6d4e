/*
 * Drives a reading to its end through a RecordHost, first without a sink to gather the outline,
 * then into the video. runToEnd() turns the different ways a run can stop into one length. The
 * outline has to come first, since recordInto() takes the cuts and the expected duration from it.
 */
#include "tools/record/recording.h"

#include <cstdio>

#include "tools/record/memory_plan.h"
#include "tools/record/segments.h"

namespace jub::record {

std::uint64_t runToEnd(const Reading& reading, RecordHost& host) {
  std::uint64_t endNs = 0;
  // Only these two exceptions count as an end. Any other passes through, and recordInto() then
  // does not reach video.finish().
  try {
    endNs = reading.run(host).atNs;  // the issue ended
  } catch (const StillAfterScript&) {  // the script is over and the screen stood still
    endNs = host.endNs();
  } catch (const ScriptStuck&) {  // play's limit after the script
    endNs = host.endNs();
  }
  // endNs is virtual time, while repeats and the returned length count from the video's start.
  host.repeatUntil(endNs - host.videoStartNs());
  return endNs - host.videoStartNs();
}

Outline outlineOf(const Reading& reading, const Script& script) {
  RecordHost host(script, reading.places(), nullptr, false);
  Outline outline;
  outline.durationNs = runToEnd(reading, host);
  outline.frames = host.frames();
  outline.chapters = host.chapters();
  outline.sizes = host.sizes();
  outline.cuts = host.cuts();
  return outline;
}

std::uint64_t recordInto(const Reading& reading, const Script& script, VideoFile& video, bool progress, const Outline& outline,
                         const std::function<void(RecordHost&)>& prepare) {
  if (video.plan().lanes > 0) {
    // The hosts are made inside, so prepare is passed on. Each lane that reaches the end checks
    // its length against the outline's.
    recordInSegments(reading, script, video, outline.cuts, outline.durationNs, progress, prepare);
    if (progress) std::fputs("\n", stderr);
    video.finish(outline.durationNs);
    return outline.durationNs;
  }
  RecordHost host(script, reading.places(), &video, progress, outline.durationNs);
  if (prepare) prepare(host);
  const std::uint64_t durationNs = runToEnd(reading, host);
  if (progress) std::fputs("\n", stderr);
  video.finish(durationNs);
  return durationNs;
}

std::string chapterLines(const std::vector<Chapter>& chapters) {
  std::string lines;
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    // Fractions are cut off, not rounded: 3725.9 s gives "1:02:05", 65 s gives "1:05".
    const std::uint64_t s = chapters[i].atNs / 1'000'000'000;
    char at[32];
    if (s >= 3600) {
      std::snprintf(at, sizeof at, "%llu:%02llu:%02llu", static_cast<unsigned long long>(s / 3600),
                    static_cast<unsigned long long>(s / 60 % 60), static_cast<unsigned long long>(s % 60));
    } else {
      std::snprintf(at, sizeof at, "%llu:%02llu", static_cast<unsigned long long>(s / 60), static_cast<unsigned long long>(s % 60));
    }
    lines += std::string(at) + " " + chapters[i].title + "\n";
  }
  return lines;
}

}  // namespace jub::record
