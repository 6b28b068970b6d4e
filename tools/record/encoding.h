// What the recorder's parts share of libavcodec and libswscale: owning handles of packets,
// pictures and encoders; an encoder opened with a codec row's settings for this video; the
// presented images into the encoders' planes; a frame sent and its packets taken back; and a
// pool of FFV1 encoders that workers borrow. A failure throws VideoError with one sentence.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/record/codecs.h"

struct SwsContext;

namespace jub::record {

class VideoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct CodecFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
using Packet = std::unique_ptr<AVPacket, PacketFree>;
using Picture = std::unique_ptr<AVFrame, FrameFree>;
using Encoder = std::unique_ptr<AVCodecContext, CodecFree>;

// The packets' time base at the frames' own times.
inline constexpr AVRational kMicroseconds{1, 1'000'000};

std::string ffmpegError(int code);

// The first of row's encoders that this FFmpeg offers, with its row (nothing: none).
struct FoundEncoder {
  const AVCodec* codec = nullptr;
  const EncoderRow* row = nullptr;
};
FoundEncoder findEncoder(const CodecRow& row);

// The settings an encoder is opened with: a person's choices and what the plan decides.
struct EncoderSettings {
  Chroma chroma = Chroma::Yuv420;
  std::optional<int> crf;   // none: the row's default
  std::string preset;       // "": the encoder's default
  int threads = 1;          // the encoder's threads (FFV1: the slices of a frame coded side by side)
  int askedThreads = 0;     // the threads a person asked for (0: none; SVT-AV1 then takes four)
  int cfrRate = 0;          // a constant rate's frames a second (0: microseconds)
  bool master = false;      // a master's FFV1: its own aspect, the range coder
  bool slicedThreads = false;  // x264: threads code slices of one frame
  int bFrames = -1;         // x264: B-frames in a row at the most (-1: the preset's)
  bool globalHeader = false;  // the stream's headers kept once by the container
};

// An encoder of row's codec for width x height, opened.
Encoder openEncoder(const CodecRow& row, const FoundEncoder& found, const EncoderSettings& settings, int width, int height);

AVPixelFormat yuvFormat(Chroma chroma);
Picture newPicture(AVPixelFormat format, int width, int height);
// The presented images (BGRA) into the encoders' planes, BT.709, limited range.
SwsContext* toYuvFor(int width, int height, Chroma chroma);

// Sends frame to encoder (none: the end) and hands each packet it gives back to take; a
// failure is a VideoError naming what the encoder codes.
void code(AVCodecContext* encoder, const AVFrame* frame, AVPacket* packet, const std::string& what,
          const std::function<void(AVPacket*)>& take);
// A frame that stands alone (FFV1) coded by encoder: its one packet.
Packet codeAlone(AVCodecContext* encoder, const AVFrame* frame);
// A packet that shares source's data (a reference, not a copy).
Packet referTo(const AVPacket* source);

// FFV1 encoders that workers share, at most `most` made (each from make), for as long as one
// holds an EncoderPool::Loan.
class EncoderPool {
 public:
  EncoderPool(int most, std::function<Encoder()> make) : most_(most), make_(std::move(make)) {}
  struct Loan {
    explicit Loan(EncoderPool& from) : pool(from), encoder(from.borrow()) {}
    ~Loan() { pool.giveBack(std::move(encoder)); }
    Loan(const Loan&) = delete;
    Loan& operator=(const Loan&) = delete;
    EncoderPool& pool;
    Encoder encoder;
  };

 private:
  Encoder borrow();
  void giveBack(Encoder encoder);

  int most_;
  std::function<Encoder()> make_;
  std::mutex mutex_;
  std::condition_variable free_;
  std::vector<Encoder> idle_;
  int made_ = 0;
};

}  // namespace jub::record
