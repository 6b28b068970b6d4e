// A video file written through FFmpeg's libraries (libavformat, libavcodec): one video
// stream of the emulated display's frames, each presented at the video's size (Presenter)
// with its own presentation time and duration in nanoseconds, kept in a time base of a
// microsecond (variable frame rate: a frame is added only when the picture changed). The
// container follows the file name's extension:
//   .mov  QuickTime, the time base as given          (FFV1, H.264)
//   .mp4  MPEG-4 with the index first (+faststart)   (H.264, AV1)
//   .mkv  Matroska, .webm WebM: their muxers keep a millisecond time base, so every time is
//         rounded to the nearest millisecond          (.mkv: FFV1, H.264, AV1; .webm: AV1)
// Codecs: lossless (FFV1 version 1, every frame a key frame, RGB as it stands: bit-exact),
// h264 (libx264, yuv420p, CRF 18), av1 (SVT-AV1, else libaom; yuv420p).
//   A repeat of the frame on screen (repeat) is not presented or coded again: FFV1's coded
// frame is written once more, the encoders get the same picture again, and the container marks
// it as a frame nothing depends on. With a constant rate (VideoOptions::cfrRate) every frame is
// written at each tick of the rate that falls within its time on screen (a frame shorter than a
// tick may fall between two and is left out): an approximation of the exact times, which the
// variable-rate file keeps. Chapters are named before the first frame (the containers write
// them in their headers); a silent audio track lasts as long as the video.
//   A master (VideoOptions::masterSizes) codes each frame as the display made it, lossless, at
// its own size: a video stream for each of the display's sizes (720 x 400 text, 640 x 480
// pictures), each with its display aspect of 4:3, and every frame in the stream of its size.
// Each stream starts at 0 and is black while the display shows another size (a black frame at
// the switch, where the screen had not faded out already), so that the lighter of the streams
// at any moment is the screen.
// Frames are presented (and, for FFV1, encoded: each frame stands alone, in slices on threads
// of its own) by a pool of worker threads, and written in order by the caller's thread, as
// many at once as the memory plan says; a failure throws VideoError with one sentence. The bytes go to the path given (a temporary name: the caller renames it).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/frame.h"

namespace jub::record {

class VideoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Codec { Lossless, H264, Av1 };
// The colour planes of h264 and AV1: 4:2:0 (every player plays it), or for h264 4:4:4 (High
// 4:4:4: the 9-dot text's colours unsmeared, red on blue as sharp as the rest).
enum class Chroma { Yuv420, Yuv444 };

// The container of a file name's extension, or a sentence saying why it cannot be had.
struct Container {
  std::string muxer;  // libavformat's name
  bool roundsToMilliseconds = false;
};
std::optional<std::string> containerFor(const std::string& fileName, Codec codec, Container& out);

// Before a recording: keeps FFmpeg's and the encoders' own messages off standard error (quiet),
// or lets them say what they say (failures reach the user as VideoError's one sentence either
// way); and sizes the threads' stacks and heaps so that the encoders' threads reserve no more
// address space than the memory they use calls for.
void prepareLibraries(bool quiet);

struct MemoryPlan;

// Whether every pixel of frame is black (in either pixel order).
bool allBlack(const Frame& frame);

struct FrameSize {
  int width = 0, height = 0;
  bool operator==(const FrameSize&) const = default;
};

// A chapter of the video: from atNs (the video's time) to the next one, or the end.
struct Chapter {
  std::uint64_t atNs = 0;
  std::string title;
};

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

// For the progress line: the frames handed on and not yet written, the most there may be,
// and the share of the time since the last call that the caller spent waiting for the
// workers (presenting and coding) rather than running the reading and writing.
struct Pace {
  std::uint64_t inFlight = 0, most = 0;
  double waiting = 0;
};

// Where a reading's frames go: a video file, or one lane of a video coded in segments.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // The next frame, shown from atNs until the next one or the end.
  virtual void add(const Frame& frame, std::uint64_t atNs) = 0;
  // The frame added last once more, from atNs on (a still screen written again).
  virtual void repeat(std::uint64_t atNs) = 0;
  virtual Pace pace() { return {}; }
};

// One segment of an h264 video coded on its own (SegmentEncoder): its packets in decoding
// order, times in microseconds.
struct CodedSegment {
  struct Unit {
    std::vector<std::uint8_t> data;
    std::int64_t pts = 0, dts = 0, duration = 0;
    bool key = false;
  };
  std::vector<Unit> units;
};

// The frames of one segment, presented and coded on the caller's thread by an encoder of its
// own (with threads of its own), the first a frame that depends on none before it: segments
// so coded side by side make the video that VideoFile::appendSegment writes in order.
class SegmentEncoder : public FrameSink {
 public:
  class Impl;
  explicit SegmentEncoder(std::unique_ptr<Impl> impl);
  ~SegmentEncoder() override;
  void add(const Frame& frame, std::uint64_t atNs) override;
  void repeat(std::uint64_t atNs) override;
  // The packets coded so far and not yet taken.
  CodedSegment take();
  // The last frame lasts until endNs; the segment's packets not yet taken.
  CodedSegment finish(std::uint64_t endNs);

 private:
  std::unique_ptr<Impl> impl_;
};

class VideoFile : public FrameSink {
 public:
  // plan: the workers, the encoders' threads and the frames in flight (planMemory).
  VideoFile(const std::string& path, const Container& container, Codec codec, int width, int height, const MemoryPlan& plan,
            const VideoOptions& options = {});
  ~VideoFile();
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
