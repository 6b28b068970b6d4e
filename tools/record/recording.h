// A recording as `jubtool record` makes one: the reading run once without a video for its
// outline (its length, frames and chapters: the containers write the chapters before the
// first frame), then again into the video. Both runs are the same reading at the same
// virtual times, so the outline is the video's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/reading.h"
#include "host/script/script.h"
#include "tools/record/record_host.h"
#include "tools/record/video_file.h"

namespace jub::record {

struct Outline {
  std::uint64_t durationNs = 0;
  std::uint64_t frames = 0;
  std::vector<Chapter> chapters;
  std::vector<FrameSize> sizes;  // the display's, in the order they are first shown
  std::vector<std::uint64_t> cuts;  // where the video may be cut into segments (OutlineObserver::cuts)
};

Outline outlineOf(const Reading& reading, const Script& script);

// Runs the reading into video (prepare: given the host whose steps write and print before it
// runs), in segments side by side where the video's plan has lanes, and finishes the video;
// returns the video's length.
std::uint64_t recordInto(const Reading& reading, const Script& script, VideoFile& video, bool progress, const Outline& outline,
                         const std::function<void(RecordHost&)>& prepare = {});

// Runs host's reading to its end: the issue's, or the still screen's after the script, or
// play's limit; the repeats due before then are written. Returns the video's length.
std::uint64_t runToEnd(const Reading& reading, RecordHost& host);

// The chapters as a video site reads them from a description: one "m:ss Title" line each
// ("h:mm:ss" from an hour on).
std::string chapterLines(const std::vector<Chapter>& chapters);

}  // namespace jub::record
