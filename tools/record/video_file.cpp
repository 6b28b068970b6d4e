#include "tools/record/video_file.h"

#include "tools/record/memory_plan.h"

#include <malloc.h>
#include <pthread.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "tools/record/presenter.h"

namespace jub::record {

namespace {

constexpr AVRational kMicroseconds{1, 1'000'000};

std::string ffmpegError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

std::string extensionOf(const std::string& name) {
  const auto slash = name.find_last_of('/');
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

const char* codecName(Codec c) {
  switch (c) {
    case Codec::Lossless: return "lossless (FFV1)";
    case Codec::H264: return "h264";
    case Codec::Av1: return "av1";
  }
  return "";
}

const AVCodec* encoderFor(Codec c) {
  switch (c) {
    case Codec::Lossless: return avcodec_find_encoder_by_name("ffv1");
    case Codec::H264: return avcodec_find_encoder_by_name("libx264");
    case Codec::Av1: {
      const AVCodec* svt = avcodec_find_encoder_by_name("libsvtav1");
      return svt != nullptr ? svt : avcodec_find_encoder_by_name("libaom-av1");
    }
  }
  return nullptr;
}

}  // namespace

void prepareLibraries(bool quiet) {
  av_log_set_level(quiet ? AV_LOG_QUIET : AV_LOG_INFO);
  if (quiet) setenv("SVT_LOG", "1", 0);  // SVT-AV1 says its banner itself: errors only (its level 1)
  // The encoders start dozens of threads: each with a stack of 2 MiB rather than 8, and all of
  // them sharing two heaps, so that what they reserve stays within a limit on the address space.
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) == 0) {
    pthread_attr_setstacksize(&attr, 2u << 20);
    pthread_setattr_default_np(&attr);
    pthread_attr_destroy(&attr);
  }
  mallopt(M_ARENA_MAX, 2);
}

bool allBlack(const Frame& frame) {
  return std::all_of(frame.pixels.begin(), frame.pixels.end(), [](std::uint32_t p) { return (p & 0xFFFFFFu) == 0; });
}

std::optional<std::string> containerFor(const std::string& fileName, Codec codec, Container& out) {
  const std::string ext = extensionOf(fileName);
  struct Kind {
    const char* ext;
    const char* muxer;
    bool milliseconds;
    bool lossless, h264, av1;
  };
  static constexpr Kind kKinds[] = {
      {"mov", "mov", false, true, true, false},  // FFmpeg's QuickTime muxer takes no AV1
      {"mp4", "mp4", false, false, true, true},
      {"mkv", "matroska", true, true, true, true},
      {"webm", "webm", true, false, false, true},
  };
  for (const Kind& k : kKinds) {
    if (ext != k.ext) continue;
    const bool holds = codec == Codec::Lossless ? k.lossless : codec == Codec::H264 ? k.h264 : k.av1;
    if (!holds) {
      return "a ." + ext + " file cannot hold " + codecName(codec) + " video; use " +
             (codec == Codec::Lossless ? ".mov" : codec == Codec::H264 ? ".mp4 or .mov" : ".mp4, .mkv or .webm");
    }
    out = {k.muxer, k.milliseconds};
    return std::nullopt;
  }
  return "the file name " + fileName + " ends in neither .mov, .mp4, .mkv nor .webm, which say what to write";
}

namespace {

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

std::int64_t microseconds(std::uint64_t ns) { return static_cast<std::int64_t>((ns + 500) / 1000); }

// An encoder of the codec's settings for this video, opened.
AVPixelFormat yuvFormat(Chroma chroma) { return chroma == Chroma::Yuv444 ? AV_PIX_FMT_YUV444P : AV_PIX_FMT_YUV420P; }

// The shape of a pixel that shows width x height in a 4:3 box: square in the presented video
// and for 640 x 480; 20:27 for the text's 720 x 400.
AVRational aspectOf(int width, int height) {
  AVRational sar{1, 1};
  av_reduce(&sar.num, &sar.den, 4ll * height, 3ll * width, 1 << 16);
  return sar;
}

Encoder openEncoder(const AVCodec* encoder, Codec codec, const VideoOptions& options, int width, int height, bool globalHeader,
                    int threads, bool slicedThreads = false, int bFrames = -1) {
  // (threads: for FFV1 the slices of a frame coded side by side; one: version 1, one slice.)
  Encoder c(avcodec_alloc_context3(encoder));
  if (!c) throw VideoError("out of memory");
  const Chroma chroma = options.chroma;
  const bool master = !options.masterSizes.empty();
  c->width = width;
  c->height = height;
  c->time_base = options.cfrRate > 0 ? AVRational{1, options.cfrRate} : kMicroseconds;
  c->sample_aspect_ratio = master ? aspectOf(width, height) : AVRational{1, 1};
  c->thread_count = threads;
  if (codec == Codec::Lossless) {
    // The frame's own words as RGB; every frame a key frame that stands alone, so that frames
    // can be coded side by side by encoders of their own.
    c->pix_fmt = AV_PIX_FMT_BGR0;
    c->level = threads > 1 ? 3 : 1;
    c->gop_size = 1;
    if (threads > 1) av_opt_set(c->priv_data, "slices", "16", 0);
    // The master's frames are small: the range coder's smaller file costs little time there.
    av_opt_set(c->priv_data, "coder", master ? "range_def" : "rice", 0);
    av_opt_set(c->priv_data, "context", master ? "1" : "0", 0);
  } else {
    c->pix_fmt = yuvFormat(chroma);
    // The text mode's rate, the highest the display has, for the encoders' rate control (the
    // frames themselves keep their own times).
    c->framerate = options.cfrRate > 0 ? AVRational{options.cfrRate, 1} : AVRational{70'086, 1'000};
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    const std::string name = encoder->name;
    const auto crf = [&](int otherwise) { return std::to_string(options.crf.value_or(otherwise)); };
    const auto preset = [&](const char* otherwise) { return options.preset.empty() ? std::string(otherwise) : options.preset; };
    if (codec == Codec::H264) {
      av_opt_set(c->priv_data, "crf", crf(18).c_str(), 0);
      av_opt_set(c->priv_data, "preset", preset("veryfast").c_str(), 0);
      if (slicedThreads) av_opt_set(c->priv_data, "x264-params", "sliced-threads=1", 0);  // one frame's memory, not one a thread
      if (bFrames >= 0) c->max_b_frames = bFrames;
    } else if (name == "libsvtav1") {
      av_opt_set(c->priv_data, "crf", crf(30).c_str(), 0);
      av_opt_set(c->priv_data, "preset", preset("10").c_str(), 0);
      // Its memory grows with its threads: four unless asked.
      const std::string lp = "lp=" + std::to_string(options.threads > 0 ? options.threads : 4);
      av_opt_set(c->priv_data, "svtav1-params", lp.c_str(), 0);
    } else {
      av_opt_set(c->priv_data, "crf", crf(30).c_str(), 0);
      av_opt_set(c->priv_data, "cpu-used", preset("8").c_str(), 0);
      av_opt_set(c->priv_data, "row-mt", "1", 0);
    }
  }
  if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const int r = avcodec_open2(c.get(), encoder, nullptr);
  if (r < 0) {
    // SVT-AV1 waits forever in its clean-up after a failed start: the context is left as it
    // is, and the process ends soon after with the sentence.
    if (std::string(encoder->name) == "libsvtav1") (void)c.release();
    throw VideoError(std::string("cannot start the ") + encoder->name + " encoder: " + ffmpegError(r));
  }
  return c;
}

Picture newPicture(AVPixelFormat format, int width, int height) {
  Picture picture(av_frame_alloc());
  if (!picture) throw VideoError("out of memory");
  picture->format = format;
  picture->width = width;
  picture->height = height;
  if (av_frame_get_buffer(picture.get(), 0) < 0) throw VideoError("out of memory for a frame");
  return picture;
}

// The presented images (BGRA) into the encoders' planes, BT.709, limited range.
SwsContext* toYuvFor(int width, int height, Chroma chroma) {
  SwsContext* toYuv =
      sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, yuvFormat(chroma), SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (toYuv == nullptr) throw VideoError("cannot convert the pictures for the encoder");
  const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
  sws_setColorspaceDetails(toYuv, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
  return toYuv;
}

// Sends frame to encoder (none: the end) and hands each packet it gives back to take; a
// failure is a VideoError naming what the encoder codes.
template <typename Take>
void code(AVCodecContext* encoder, const AVFrame* frame, AVPacket* packet, const std::string& what, Take take) {
  int r = avcodec_send_frame(encoder, frame);
  if (r < 0) throw VideoError("the " + what + " encoder failed: " + ffmpegError(r));
  for (;;) {
    r = avcodec_receive_packet(encoder, packet);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
    if (r < 0) throw VideoError("the " + what + " encoder failed: " + ffmpegError(r));
    take(packet);
  }
}

// A frame that stands alone (FFV1) coded by encoder: its one packet.
Packet codeAlone(AVCodecContext* encoder, const AVFrame* frame) {
  Packet packet(av_packet_alloc());
  if (!packet) throw VideoError("out of memory");
  int r = avcodec_send_frame(encoder, frame);
  if (r >= 0) r = avcodec_receive_packet(encoder, packet.get());
  if (r < 0) throw VideoError(std::string("the ") + encoder->codec->name + " encoder failed: " + ffmpegError(r));
  return packet;
}

// A silent audio track beside the video: whole frames of silence, each written before the
// video packets that reach past it, the last one cut at the video's end.
class SilentTrack {
 public:
  SilentTrack(AVFormatContext* format, bool opus, bool globalHeader) : format_(format) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(opus ? "libopus" : "aac");
    if (encoder == nullptr) throw VideoError(std::string("FFmpeg offers no ") + (opus ? "Opus" : "AAC") + " encoder here");
    encoder_.reset(avcodec_alloc_context3(encoder));
    if (!encoder_) throw VideoError("out of memory");
    encoder_->sample_rate = kRate;
    encoder_->sample_fmt = encoder->sample_fmts != nullptr ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&encoder_->ch_layout, 1);
    encoder_->time_base = {1, kRate};
    encoder_->bit_rate = 32'000;
    if (globalHeader) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int r = avcodec_open2(encoder_.get(), encoder, nullptr);
    if (r < 0) throw VideoError(std::string("cannot start the ") + encoder->name + " encoder: " + ffmpegError(r));
    stream_ = avformat_new_stream(format, nullptr);
    if (stream_ == nullptr) throw VideoError("out of memory");
    r = avcodec_parameters_from_context(stream_->codecpar, encoder_.get());
    if (r < 0) throw VideoError("cannot describe the audio stream: " + ffmpegError(r));
    stream_->time_base = {1, kRate};
    packet_.reset(av_packet_alloc());
  }

  // Silence up to the video's time untilUs, in whole frames (the last one, at the end, cut there).
  void writeUntil(std::int64_t untilUs, bool end = false) {
    const std::int64_t until = av_rescale(untilUs, kRate, 1'000'000);
    const int frameSize = encoder_->frame_size > 0 ? encoder_->frame_size : 1024;
    while (written_ < until && (end || written_ + frameSize <= until)) {
      Picture frame(av_frame_alloc());
      if (!frame) throw VideoError("out of memory");
      frame->nb_samples = static_cast<int>(std::min<std::int64_t>(frameSize, until - written_));
      frame->format = encoder_->sample_fmt;
      frame->sample_rate = kRate;
      av_channel_layout_copy(&frame->ch_layout, &encoder_->ch_layout);
      if (av_frame_get_buffer(frame.get(), 0) < 0) throw VideoError("out of memory for the audio");
      av_samples_set_silence(frame->extended_data, 0, frame->nb_samples, 1, encoder_->sample_fmt);
      frame->pts = written_;
      written_ += frame->nb_samples;
      send(frame.get());
      if (frame->nb_samples < frameSize) break;  // a frame cut short is the last an encoder takes
    }
    if (end) send(nullptr);
  }

 private:
  static constexpr int kRate = 48'000;

  void send(AVFrame* frame) {
    code(encoder_.get(), frame, packet_.get(), "audio", [&](AVPacket* packet) {
      av_packet_rescale_ts(packet, encoder_->time_base, stream_->time_base);
      packet->stream_index = stream_->index;
      const int r = av_interleaved_write_frame(format_, packet);
      if (r < 0) throw VideoError(std::string("cannot write the audio: ") + ffmpegError(r));
    });
  }

  AVFormatContext* format_;
  Encoder encoder_;
  AVStream* stream_ = nullptr;
  Packet packet_;
  std::int64_t written_ = 0;  // samples
};

// The chapters as the container keeps them, in microseconds; the last ends with the video.
void addChapters(AVFormatContext* format, const std::vector<Chapter>& chapters, std::uint64_t durationNs) {
  if (chapters.empty()) return;
  auto** list = static_cast<AVChapter**>(av_calloc(chapters.size(), sizeof(AVChapter*)));
  if (list == nullptr) throw VideoError("out of memory");
  format->chapters = list;
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    auto* chapter = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
    if (chapter == nullptr) throw VideoError("out of memory");
    list[format->nb_chapters++] = chapter;
    chapter->id = static_cast<std::int64_t>(i + 1);
    chapter->time_base = kMicroseconds;
    chapter->start = microseconds(chapters[i].atNs);
    chapter->end = std::max(chapter->start + 1, microseconds(i + 1 < chapters.size() ? chapters[i + 1].atNs : durationNs));
    av_dict_set(&chapter->metadata, "title", chapters[i].title.c_str(), 0);
  }
}

}  // namespace

class SegmentEncoder::Impl {
 public:
  Impl(Encoder encoder, int width, int height, Chroma chroma)
      : encoder_(std::move(encoder)), presenter_(width, height), width_(width), height_(height),
        toYuv_(toYuvFor(width, height, chroma)), picture_(newPicture(yuvFormat(chroma), width, height)), packet_(av_packet_alloc()) {
    if (!packet_) throw VideoError("out of memory");
  }
  ~Impl() { sws_freeContext(toYuv_); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  void add(const Frame& frame, std::uint64_t atNs) {
    sendPending(microseconds(atNs));
    const auto image = presenter_.present(frame);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.data());
    const int pitch = width_ * 4;
    if (av_frame_make_writable(picture_.get()) < 0) throw VideoError("out of memory for a frame");
    sws_scale(toYuv_, &bytes, &pitch, 0, height_, picture_->data, picture_->linesize);
    pendingUs_ = microseconds(atNs);
  }

  void repeat(std::uint64_t atNs) {
    if (!pendingUs_) throw VideoError("a repeat before a segment's first frame");
    sendPending(microseconds(atNs));
    pendingUs_ = microseconds(atNs);
  }

  CodedSegment take() { return std::exchange(segment_, {}); }

  CodedSegment finish(std::uint64_t endNs) {
    sendPending(microseconds(endNs));
    send(nullptr);
    return take();
  }

 private:
  // The frame held until its end was known goes to the encoder, with its duration.
  void sendPending(std::int64_t endUs) {
    if (!pendingUs_) return;
    Picture picture(av_frame_clone(picture_.get()));
    if (!picture) throw VideoError("out of memory");
    picture->pts = *pendingUs_;
    durations_[*pendingUs_] = std::max<std::int64_t>(1, endUs - *pendingUs_);
    pendingUs_.reset();
    send(picture.get());
  }

  void send(AVFrame* frame) {
    code(encoder_.get(), frame, packet_.get(), "h264", [&](AVPacket* packet) {
      CodedSegment::Unit unit;
      unit.data.assign(packet->data, packet->data + packet->size);
      unit.pts = packet->pts, unit.dts = packet->dts, unit.key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
      if (const auto d = durations_.find(unit.pts); d != durations_.end()) {
        unit.duration = d->second;
        durations_.erase(d);
      }
      segment_.units.push_back(std::move(unit));
      av_packet_unref(packet);
    });
  }

  Encoder encoder_;
  Presenter presenter_;
  int width_, height_;
  SwsContext* toYuv_;
  Picture picture_;  // the frame presented last, in the encoder's pixels
  Packet packet_;
  std::optional<std::int64_t> pendingUs_;  // the start of the frame not yet sent
  std::map<std::int64_t, std::int64_t> durations_;  // pts to duration, until its packet
  CodedSegment segment_;
};

SegmentEncoder::SegmentEncoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SegmentEncoder::~SegmentEncoder() = default;
void SegmentEncoder::add(const Frame& frame, std::uint64_t atNs) { impl_->add(frame, atNs); }
void SegmentEncoder::repeat(std::uint64_t atNs) { impl_->repeat(atNs); }
CodedSegment SegmentEncoder::take() { return impl_->take(); }
CodedSegment SegmentEncoder::finish(std::uint64_t endNs) { return impl_->finish(endNs); }

class VideoFile::Impl {
 public:
  Impl(const std::string& path, const Container& container, Codec codec, int width, int height, const MemoryPlan& plan,
       const VideoOptions& options)
      : path_(path), codec_(codec), options_(options), width_(width), height_(height), plan_(plan),
        timeBase_(options.cfrRate > 0 ? AVRational{1, options.cfrRate} : kMicroseconds) {
    int r = avformat_alloc_output_context2(&format_, nullptr, container.muxer.c_str(), path.c_str());
    if (r < 0 || format_ == nullptr) throw VideoError("FFmpeg has no " + container.muxer + " muxer: " + ffmpegError(r));
    encoder_ = encoderFor(codec);
    if (encoder_ == nullptr) throw VideoError(std::string("FFmpeg offers no encoder for ") + codecName(codec) + " video here");
    globalHeader_ = (format_->oformat->flags & AVFMT_GLOBALHEADER) != 0;
    const int threads = options.threads > 0 ? options.threads : plan.encoderThreads;
    master_ = !options.masterSizes.empty();
    if (master_ && codec != Codec::Lossless) throw VideoError("a master is lossless");
    // The one encoder of a video whose frames depend on each other (with threads of its own);
    // for FFV1, the settings every worker's encoder shares (a master's: each stream's own).
    for (const FrameSize& size : master_ ? options.masterSizes : std::vector<FrameSize>{{width, height}}) {
      Encoder describing = openEncoder(encoder_, codec, options, size.width, size.height, globalHeader_, threads, plan.slicedThreads, plan.bFrames);
      Track track;
      track.size = size;
      if (master_) track.black = codeBlack(describing.get());
      track.stream = avformat_new_stream(format_, nullptr);
      if (track.stream == nullptr) throw VideoError("out of memory");
      r = avcodec_parameters_from_context(track.stream->codecpar, describing.get());
      if (r < 0) throw VideoError("cannot describe the video stream: " + ffmpegError(r));
      track.stream->time_base = timeBase_;
      track.stream->sample_aspect_ratio = describing->sample_aspect_ratio;
      if (options.cfrRate > 0) track.stream->avg_frame_rate = track.stream->r_frame_rate = {options.cfrRate, 1};
      if (!shared_) shared_ = std::move(describing);
      tracks_.push_back(std::move(track));
    }
    if (options.silentAudio) audio_ = std::make_unique<SilentTrack>(format_, container.muxer == "webm", globalHeader_);
    addChapters(format_, options.chapters, options.durationNs);
    r = avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (r < 0) throw VideoError("cannot write " + path + ": " + ffmpegError(r));
    AVDictionary* muxerOptions = nullptr;
    if (container.muxer == "mp4") av_dict_set(&muxerOptions, "movflags", "+faststart", 0);
    r = avformat_write_header(format_, &muxerOptions);
    av_dict_free(&muxerOptions);
    if (r < 0) throw VideoError("cannot write " + path + ": " + ffmpegError(r));
    packet_.reset(av_packet_alloc());
    // A master's streams of the sizes the reading shows later are black from 0 until then.
    for (std::size_t i = 1; master_ && i < tracks_.size(); ++i) writeBlack(i, 0);
    maxInFlight_ = static_cast<std::size_t>(plan.framesInFlight);
    if (plan.lanes > 0 && (codec != Codec::H264 || options.cfrRate > 0)) throw VideoError("only h264 at the frames' own times is coded in segments");
    if (plan.workers == 0 && plan.lanes == 0) throw VideoError("a recording planned without workers");
    for (int i = 0; i < plan.workers; ++i) workers_.emplace_back([this, threads] { work(threads); });
  }

  ~Impl() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    jobReady_.notify_all();
    for (std::thread& t : workers_) t.join();
    audio_.reset();
    if (format_ != nullptr) {
      if (format_->pb != nullptr) avio_closep(&format_->pb);
      avformat_free_context(format_);
    }
  }

  void add(const Frame& frame, std::uint64_t atNs) {
    pts_.push_back(microseconds(atNs));  // this frame's start, the end of the one before
    writeDone(false);
    while (submitted_ - written_ >= maxInFlight_) writeDone(true);
    {
      std::lock_guard lock(mutex_);
      Job job{submitted_++, trackOf(frame), {}};
      if (!spare_.empty()) {  // a frame's pixels used again: no fresh pages for every frame
        job.frame = std::move(spare_.back());
        spare_.pop_back();
      }
      job.frame.width = frame.width, job.frame.height = frame.height, job.frame.order = frame.order, job.frame.serial = frame.serial;
      job.frame.pixels.assign(frame.pixels.begin(), frame.pixels.end());
      jobs_.push_back(std::move(job));
    }
    jobReady_.notify_one();
  }

  void repeat(std::uint64_t atNs) {
    if (submitted_ == 0) throw VideoError("a repeat before the first frame");
    pts_.push_back(microseconds(atNs));
    writeDone(false);
    {
      std::lock_guard lock(mutex_);
      results_[submitted_++].repeat = true;  // nothing to present: the frame before, once more
    }
  }

  void finish(std::uint64_t endNs) {
    pts_.push_back(microseconds(endNs));  // where the last frame ends
    while (written_ < submitted_) writeDone(true);
    if (codec_ != Codec::Lossless) {
      const int r = avcodec_send_frame(shared_.get(), nullptr);
      if (r < 0) throw VideoError(std::string("the ") + encoder_->name + " encoder failed: " + ffmpegError(r));
      receivePackets();
    }
    if (audio_) audio_->writeUntil(pts_.back(), true);
    int r = av_write_trailer(format_);
    if (r < 0) throw VideoError("cannot write " + path_ + ": " + ffmpegError(r));
    r = avio_closep(&format_->pb);
    if (r < 0) throw VideoError("cannot write " + path_ + ": " + ffmpegError(r));
  }

  std::uint64_t frames() const { return framesOut_; }

  const MemoryPlan& plan() const { return plan_; }

  std::unique_ptr<SegmentEncoder> segmentEncoder() const {
    const int threads = options_.threads > 0 ? options_.threads : plan_.encoderThreads;
    Encoder encoder = openEncoder(encoder_, codec_, options_, width_, height_, globalHeader_, threads, plan_.slicedThreads, plan_.bFrames);
    // The container holds the stream's headers once: every segment's must be the video's.
    if (encoder->extradata_size != shared_->extradata_size ||
        (encoder->extradata_size > 0 && std::memcmp(encoder->extradata, shared_->extradata, static_cast<std::size_t>(encoder->extradata_size)) != 0)) {
      throw VideoError("the h264 encoder set a segment up unlike the video");
    }
    return std::make_unique<SegmentEncoder>(std::make_unique<SegmentEncoder::Impl>(std::move(encoder), width_, height_, options_.chroma));
  }

  void appendSegment(CodedSegment segment) {
    for (const CodedSegment::Unit& unit : segment.units) {
      Packet packet(av_packet_alloc());
      if (!packet || av_new_packet(packet.get(), static_cast<int>(unit.data.size())) < 0) throw VideoError("out of memory");
      std::memcpy(packet->data, unit.data.data(), unit.data.size());
      // A segment's first frames are decoded a little before they are shown: no earlier than
      // the last of the segment before (the cuts leave room), never after they are shown.
      const std::int64_t dts = std::max(unit.dts, lastDts_ + 1);
      if (dts > unit.pts) throw VideoError("two segments' frames would be decoded out of order");
      packet->pts = unit.pts, packet->dts = dts, packet->duration = unit.duration;
      if (unit.key) packet->flags |= AV_PKT_FLAG_KEY;
      lastDts_ = dts;
      if (audio_) audio_->writeUntil(unit.pts);
      writePacket(packet.get(), 0);
      ++framesOut_;
    }
  }

  Pace pace() {
    const auto now = std::chrono::steady_clock::now();
    const double span = std::chrono::duration<double>(now - paceFrom_).count();
    Pace p{submitted_ - written_, maxInFlight_, span > 0 ? std::min(1.0, waited_ / span) : 0};
    paceFrom_ = now;
    waited_ = 0;
    return p;
  }
  std::string encoderName() const { return encoder_->name; }

 private:
  struct Job {
    std::uint64_t seq;
    std::size_t track;
    Frame frame;
  };
  struct Result {
    Packet packet;    // FFV1: the frame coded
    Picture picture;  // others: the frame in the encoder's pixels
    std::string error;
    std::size_t track = 0;
    bool black = false;   // a master's frame that is all black
    bool repeat = false;  // the frame before, again
  };
  // A stream of the file: the presented video's one, or a master's for one display size.
  struct Track {
    FrameSize size;
    AVStream* stream = nullptr;
    Packet black;            // a master's: a black frame of its size, coded once
    bool showsBlack = true;  // a master's: what it shows now is black
  };

  // The stream a frame goes to: a master's of its size.
  std::size_t trackOf(const Frame& frame) const {
    if (!master_) return 0;
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
      if (tracks_[i].size == FrameSize{frame.width, frame.height}) return i;
    }
    throw VideoError("the display showed " + std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                     ", a size the reading did not show before");
  }

  // A black frame coded by encoder (a master's, FFV1: it stands alone).
  static Packet codeBlack(AVCodecContext* encoder) {
    Picture black = newPicture(AV_PIX_FMT_BGR0, encoder->width, encoder->height);
    for (int y = 0; y < encoder->height; ++y) std::memset(black->data[0] + static_cast<std::ptrdiff_t>(y) * black->linesize[0], 0, 4u * encoder->width);
    black->pts = 0;
    return codeAlone(encoder, black.get());
  }

  // A master's stream goes black from atUs on (until its next frame, or the end).
  void writeBlack(std::size_t track, std::int64_t atUs) {
    Packet copy(av_packet_alloc());
    if (!copy || av_packet_ref(copy.get(), tracks_[track].black.get()) < 0) throw VideoError("out of memory");
    copy->pts = copy->dts = atUs;
    copy->duration = std::max<std::int64_t>(1, microseconds(options_.durationNs) - atUs);
    writePacket(copy.get(), track);
    tracks_[track].showsBlack = true;
  }

  // A worker: presents frames and, for FFV1, codes them with an encoder of its own.
  void work(int threads) {
    Presenter presenter(width_, height_);
    std::vector<Encoder> own(tracks_.size());  // FFV1: an encoder for each stream's size
    SwsContext* toYuv = nullptr;
    std::vector<Picture> rgb(tracks_.size());  // FFV1's input, used again for every frame
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        jobReady_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (stopping_) break;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      Result result;
      result.track = job.track;
      try {
        // A master's frame as the display made it; else presented at the video's size.
        const FrameSize size = tracks_[job.track].size;
        const std::uint32_t* image = master_ ? job.frame.pixels.data() : presenter.present(job.frame).data();
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(image);
        const int pitch = size.width * 4;
        if (master_) result.black = allBlack(job.frame);
        if (codec_ == Codec::Lossless) {
          // With fewer encoders than workers, the first free one codes the frame presented.
          const bool sharing = !master_ && plan_.encoders > 0;
          Borrowed borrowed(*this, sharing, threads);
          Encoder& encoder = sharing ? borrowed.encoder : own[job.track];
          Picture& picture = rgb[job.track];
          if (!encoder) encoder = openEncoder(encoder_, codec_, options_, size.width, size.height, globalHeader_, threads);
          if (!picture) picture = newPicture(AV_PIX_FMT_BGR0, size.width, size.height);
          if (av_frame_make_writable(picture.get()) < 0) throw VideoError("out of memory for a frame");
          av_image_copy_plane(picture->data[0], picture->linesize[0], bytes, pitch, pitch, size.height);
          picture->pts = 0;
          result.packet = codeAlone(encoder.get(), picture.get());
        } else {
          if (toYuv == nullptr) toYuv = toYuvFor(width_, height_, options_.chroma);
          Picture picture = newPicture(yuvFormat(options_.chroma), width_, height_);
          sws_scale(toYuv, &bytes, &pitch, 0, height_, picture->data, picture->linesize);
          result.picture = std::move(picture);
        }
      } catch (const std::exception& e) {
        result.error = e.what();
      }
      {
        std::lock_guard lock(mutex_);
        results_[job.seq] = std::move(result);
        spare_.push_back(std::move(job.frame));
      }
      resultReady_.notify_all();
    }
    sws_freeContext(toYuv);
  }

  // An FFV1 encoder of those the workers share, for as long as it is held (none: not sharing).
  struct Borrowed {
    Borrowed(Impl& owner, bool sharing, int threads) : from(owner) {
      if (sharing) encoder = from.borrowEncoder(threads);
    }
    ~Borrowed() {
      if (encoder) from.returnEncoder(std::move(encoder));
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    Impl& from;
    Encoder encoder;
  };
  Encoder borrowEncoder(int threads) {
    {
      std::unique_lock lock(poolMutex_);
      poolFree_.wait(lock, [&] { return !pool_.empty() || poolMade_ < plan_.encoders; });
      if (!pool_.empty()) {
        Encoder encoder = std::move(pool_.back());
        pool_.pop_back();
        return encoder;
      }
      ++poolMade_;
    }
    return openEncoder(encoder_, codec_, options_, width_, height_, globalHeader_, threads);
  }
  void returnEncoder(Encoder encoder) {
    {
      std::lock_guard lock(poolMutex_);
      pool_.push_back(std::move(encoder));
    }
    poolFree_.notify_one();
  }

  // Writes, in order, the frames whose results are in and whose end is known (the next frame's
  // time, or the end of the video); wait: for the next one's result first.
  void writeDone(bool wait) {
    for (;;) {
      Result result;
      {
        std::unique_lock lock(mutex_);
        if (written_ == submitted_ || written_ + 1 >= pts_.size()) return;
        if (wait && results_.count(written_) == 0) {
          const auto from = std::chrono::steady_clock::now();
          resultReady_.wait(lock, [&] { return results_.count(written_) != 0; });
          waited_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
        }
        const auto it = results_.find(written_);
        if (it == results_.end()) return;
        result = std::move(it->second);
        results_.erase(it);
      }
      const std::int64_t startUs = pts_[written_], endUs = pts_[written_ + 1];
      ++written_;
      if (!result.error.empty()) throw VideoError(result.error);
      if (!result.repeat) last_ = std::move(result);
      if (master_ && last_.track != shown_) {  // the display changed size: the stream it left goes black
        if (!tracks_[shown_].showsBlack) writeBlack(shown_, startUs);
        shown_ = last_.track;
      }
      tracks_[shown_].showsBlack = last_.black;
      // Its times in the stream's time base: as they are, or the ticks of the constant rate
      // within them (none for a frame shorter than a tick that falls between two).
      std::int64_t pts = startUs, end = std::max(endUs, startUs + 1), step = end - startUs;
      if (options_.cfrRate > 0) {
        pts = ceilTicks(startUs), end = ceilTicks(endUs), step = 1;
        if (pts >= end) continue;
      }
      if (audio_) audio_->writeUntil(endUs);
      for (std::int64_t at = pts; at < end; at += step) {
        const bool again = result.repeat || at != pts;
        ++framesOut_;
        if (codec_ == Codec::Lossless) {
          Packet copy(av_packet_alloc());
          if (!copy || av_packet_ref(copy.get(), last_.packet.get()) < 0) throw VideoError("out of memory");
          copy->pts = copy->dts = at;
          copy->duration = std::min(step, end - at);
          if (again) copy->flags |= AV_PKT_FLAG_DISPOSABLE;  // every FFV1 frame stands alone: none depends on it
          writePacket(copy.get(), last_.track);
        } else {
          Picture picture(av_frame_clone(last_.picture.get()));
          if (!picture) throw VideoError("out of memory");
          picture->pts = at;
          durations_[at] = std::min(step, end - at);
          const int r = avcodec_send_frame(shared_.get(), picture.get());
          if (r < 0) throw VideoError(std::string("the ") + encoder_->name + " encoder failed: " + ffmpegError(r));
          receivePackets();
        }
      }
    }
  }

  // The first tick of the constant rate at or after a time in microseconds.
  std::int64_t ceilTicks(std::int64_t us) const {
    const std::int64_t scaled = us * options_.cfrRate;
    return (scaled + 999'999) / 1'000'000;
  }

  void receivePackets() {
    for (;;) {
      const int r = avcodec_receive_packet(shared_.get(), packet_.get());
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
      if (r < 0) throw VideoError(std::string("the ") + encoder_->name + " encoder failed: " + ffmpegError(r));
      const auto d = durations_.find(packet_->pts);
      if (d != durations_.end()) {
        packet_->duration = d->second;
        durations_.erase(d);
      }
      writePacket(packet_.get(), 0);
    }
  }

  void writePacket(AVPacket* packet, std::size_t track) {
    AVStream* stream = tracks_[track].stream;
    av_packet_rescale_ts(packet, timeBase_, stream->time_base);
    packet->stream_index = stream->index;
    const int r = av_interleaved_write_frame(format_, packet);
    if (r < 0) throw VideoError("cannot write " + path_ + ": " + ffmpegError(r));
  }

  std::string path_;
  Codec codec_;
  VideoOptions options_;
  int width_, height_;
  MemoryPlan plan_;
  AVRational timeBase_;  // of the packets as coded: a microsecond, or a tick of the constant rate
  AVFormatContext* format_ = nullptr;
  std::vector<Track> tracks_;  // one, or a master's for each size
  bool master_ = false;
  std::size_t shown_ = 0;      // a master's: the stream of the frame on screen
  const AVCodec* encoder_ = nullptr;
  bool globalHeader_ = false;
  Encoder shared_;
  Packet packet_;
  std::unique_ptr<SilentTrack> audio_;
  Result last_;  // the frame written last, for its repeats
  std::map<std::int64_t, std::int64_t> durations_;  // pts to duration, until its packet

  std::mutex poolMutex_;  // the FFV1 encoders the workers share (MemoryPlan::encoders)
  std::condition_variable poolFree_;
  std::vector<Encoder> pool_;
  int poolMade_ = 0;
  std::mutex mutex_;
  std::condition_variable jobReady_, resultReady_;
  std::deque<Job> jobs_;
  std::vector<Frame> spare_;  // frames presented, their pixels to be used again
  std::map<std::uint64_t, Result> results_;
  // The caller's thread alone: each frame's time by number, and one more, the end, once
  // finishing; frames handed to the workers, and written.
  std::vector<std::int64_t> pts_;
  std::uint64_t submitted_ = 0;
  std::uint64_t written_ = 0;
  std::uint64_t framesOut_ = 0;  // frames in the file: at a constant rate, one a tick
  std::int64_t lastDts_ = INT64_MIN;  // of the segments appended
  std::chrono::steady_clock::time_point paceFrom_ = std::chrono::steady_clock::now();
  double waited_ = 0;  // seconds the caller waited for a result since paceFrom_
  std::size_t maxInFlight_ = 2;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

VideoFile::VideoFile(const std::string& path, const Container& container, Codec codec, int width, int height,
                     const MemoryPlan& plan, const VideoOptions& options)
    : impl_(std::make_unique<Impl>(path, container, codec, width, height, plan, options)) {}
VideoFile::~VideoFile() = default;
void VideoFile::add(const Frame& frame, std::uint64_t atNs) { impl_->add(frame, atNs); }
void VideoFile::repeat(std::uint64_t atNs) { impl_->repeat(atNs); }
void VideoFile::finish(std::uint64_t endNs) { impl_->finish(endNs); }
std::uint64_t VideoFile::frames() const { return impl_->frames(); }
std::string VideoFile::encoderName() const { return impl_->encoderName(); }
std::unique_ptr<SegmentEncoder> VideoFile::segmentEncoder() const { return impl_->segmentEncoder(); }
const MemoryPlan& VideoFile::plan() const { return impl_->plan(); }
void VideoFile::appendSegment(CodedSegment segment) { impl_->appendSegment(std::move(segment)); }
Pace VideoFile::pace() { return impl_->pace(); }

}  // namespace jub::record
