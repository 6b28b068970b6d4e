// An h264 recording coded in segments side by side (MemoryPlan::lanes): x264 keeps a few
// cores busy however many threads it has, so several encoders each code a segment of the
// video while this thread writes the segments in order. Each lane runs the whole reading with
// a host of its own (every run is the same reading at the same virtual times) and codes the
// frames of the segments it takes: the next not yet taken, which starts where it is or later.
// A lane takes no segment more than four times the lanes ahead of the one being written, and
// one coding ahead waits while the packets not yet written pass the plan's share
// (MemoryPlan::codedBytes); the lane coding the segment being written hands its packets on as
// they come, so a long segment is never held whole. Segments start at the outline's cuts (OutlineObserver::cuts), where a
// pause in the frames leaves room for a segment's first frames to be decoded before they show.
//   The script's steps that write or print (shots, `where`) run once, in a reading of their
// own beside the lanes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "host/reading.h"
#include "host/script/script.h"
#include "tools/record/record_host.h"
#include "tools/record/video_file.h"

namespace jub::record {

// Records the reading, durationNs long as the outline found it, into video in segments from
// cuts on, with the lanes of video's plan.
void recordInSegments(const Reading& reading, const Script& script, VideoFile& video, std::vector<std::uint64_t> cuts,
                      std::uint64_t durationNs, bool progress, const std::function<void(RecordHost&)>& prepare = {});

}  // namespace jub::record
