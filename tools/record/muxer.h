// A video file's muxer (libavformat): the file kind a name's extension asks for, and the file
// itself: its video streams, its chapters (named before the first frame: the containers write
// them in their headers), a silent audio track as long as the video, each packet written
// interleaved in its stream's time base, and the trailer. A failure throws VideoError.
//   .mov  QuickTime, the time base as given
//   .mp4  MPEG-4 with the index first (+faststart)
//   .mkv  Matroska, .webm WebM: their muxers keep a millisecond time base, so every time is
//         rounded to the nearest millisecond
// Which codecs each may hold is the codec table's (CodecRow::extensions).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/record/encoding.h"

struct AVFormatContext;
struct AVStream;

namespace jub::record {

// The muxer a file name's extension asks for.
struct MuxerKind {
  std::string name;  // libavformat's
  bool roundsToMilliseconds = false;
};
// The muxer of fileName for codec, or a sentence saying why it cannot be had.
std::optional<std::string> muxerFor(const std::string& fileName, Codec codec, MuxerKind& out);

// A chapter of the video: from atNs (the video's time) to the next one, or the end.
struct Chapter {
  std::uint64_t atNs = 0;
  std::string title;
};

class SilentTrack;

class Muxer {
 public:
  // The file at path, not yet begun: streams and chapters are added before begin().
  Muxer(const std::string& path, const MuxerKind& kind);
  ~Muxer();
  Muxer(const Muxer&) = delete;
  Muxer& operator=(const Muxer&) = delete;

  // Whether the streams' headers are kept once by the container (the encoders must know).
  bool globalHeader() const { return globalHeader_; }
  // A video stream described by encoder, its packets in timeBase (cfrRate: a constant rate's
  // frames a second, 0 for none); returns its number.
  std::size_t addVideo(const AVCodecContext* describing, AVRational timeBase, int cfrRate);
  // A silent track (AAC; Opus in WebM) beside the video.
  void addSilentAudio();
  // The chapters, in time order, the last ending at durationNs.
  void addChapters(const std::vector<Chapter>& chapters, std::uint64_t durationNs);
  // Opens the file and writes its header.
  void begin();

  // packet of video stream, its times in the time base the stream was added with.
  void write(AVPacket* packet, std::size_t stream);
  // The silent track up to the video's time untilUs (whole frames of it).
  void audioUntil(std::int64_t untilUs);
  // The silent track to endUs, the trailer; the file is complete once this returns.
  void finish(std::int64_t endUs);

 private:
  std::string path_;
  MuxerKind kind_;
  AVFormatContext* format_ = nullptr;
  bool globalHeader_ = false;
  struct Video {
    AVStream* stream = nullptr;
    AVRational timeBase{1, 1};
  };
  std::vector<Video> videos_;
  std::unique_ptr<SilentTrack> audio_;
};

}  // namespace jub::record
