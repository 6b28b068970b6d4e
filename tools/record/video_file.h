// A video file of the emulated display's frames, through FFmpeg's libraries: each frame
// presented at the video's size (Presenter) with its own presentation time and duration
// (the timeline), variable frame rate (a frame is added only when the picture changed), in the
// muxer a file name asks for. The codecs and their defaults are the codec table's: lossless
// (FFV1 version 1, every frame a key frame, RGB as it stands: bit-exact), h264 (libx264),
// av1 (SVT-AV1, else libaom).
//   A repeat of the frame on screen (repeat) is not presented or coded again: FFV1's coded
// frame is written once more, the encoders get the same picture again, and the container marks
// it as a frame nothing depends on. With a constant rate (VideoOptions::cfrRate) every frame is
// written at each tick of the rate that falls within its time on screen. Chapters are named
// before the first frame; a silent audio track lasts as long as the video.
//   A master (VideoOptions::masterSizes) codes each frame as the display made it, lossless, at
// its own size: a video stream for each of the display's sizes (720 x 400 text, 640 x 480
// pictures), each with its display aspect of 4:3, and every frame in the stream of its size.
// Each stream starts at 0 and is black while the display shows another size (a black frame at
// the switch, where the screen had not faded out already), so that the lighter of the streams
// at any moment is the screen.
//   Frames are presented (and, for FFV1, encoded: each frame stands alone) by a pool of
// workers (FrameWorkers), and written in order by the caller's thread, as many at once as the
// memory plan says; a failure throws VideoError with one sentence. The bytes go to the path
// given (a temporary name: the caller renames it).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/record/codecs.h"
#include "tools/record/encoding.h"
#include "tools/record/frame_sink.h"
#include "tools/record/muxer.h"
#include "tools/record/segment_encoder.h"

namespace jub::record {

// Before a recording: keeps FFmpeg's and the encoders' own messages off standard error (quiet),
// or lets them say what they say (failures reach the user as VideoError's one sentence either
// way); and sizes the threads' stacks and heaps so that the encoders' threads reserve no more
// address space than the memory they use calls for.
void prepareLibraries(bool quiet);

struct MemoryPlan;

// The encoders' settings a person may choose, and what the file holds besides the frames.
struct VideoOptions {
  Chroma chroma = Chroma::Yuv420;
  std::optional<int> crf;         // h264 and av1: the encoder's constant rate factor
  std::string preset;             // h264: x264's preset; av1: SVT-AV1's (0 to 13); "" the default
  int threads = 0;                // threads for the encoders (0: as the memory plan says)
  int cfrRate = 0;                // frames a second of a constant-rate file; 0: each frame at its own time
  bool silentAudio = false;       // a silent track: AAC, or Opus in .webm
  std::vector<Chapter> chapters;  // in time order
  std::uint64_t durationNs = 0;   // the video's length, where the chapters need it (the last one's end)
  // A master: the display's sizes in the order the reading first shows them, a stream each
  // (lossless only; the video's own size is then not used).
  std::vector<FrameSize> masterSizes;
};

class VideoFile : public FrameSink {
 public:
  // plan: the workers, the encoders' threads and the frames in flight (planMemory).
  VideoFile(const std::string& path, const MuxerKind& muxer, Codec codec, int width, int height, const MemoryPlan& plan,
            const VideoOptions& options = {});
  ~VideoFile() override;
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  void add(const Frame& frame, std::uint64_t atNs) override;
  void repeat(std::uint64_t atNs) override;
  // The last frame lasts until endNs; the file is complete once this returns.
  void finish(std::uint64_t endNs);

  // The plan the video was made with (planMemory).
  const MemoryPlan& plan() const;
  // h264 coded in segments side by side (MemoryPlan::lanes, without a constant rate): an
  // encoder for one segment, with the video's settings and a lane's threads (from any thread);
  // and each segment, in the video's order, in place of add and repeat.
  std::unique_ptr<SegmentEncoder> segmentEncoder() const;
  void appendSegment(CodedSegment segment);

  std::uint64_t frames() const;
  std::string encoderName() const;
  Pace pace() override;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace jub::record
