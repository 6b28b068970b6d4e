#include "tools/record/video_file.h"

#include <malloc.h>
#include <pthread.h>

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>

#include "tools/record/frame_workers.h"
#include "tools/record/memory_plan.h"
#include "tools/record/presenter.h"
#include "tools/record/timeline.h"

namespace jub::record {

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

namespace {

// A black frame coded by encoder (a master's, FFV1: it stands alone).
Packet codeBlack(AVCodecContext* encoder) {
  Picture black = newPicture(AV_PIX_FMT_BGR0, encoder->width, encoder->height);
  for (int y = 0; y < encoder->height; ++y) std::memset(black->data[0] + static_cast<std::ptrdiff_t>(y) * black->linesize[0], 0, 4u * encoder->width);
  black->pts = 0;
  return codeAlone(encoder, black.get());
}

struct SwsFree {
  void operator()(SwsContext* c) const { sws_freeContext(c); }
};

}  // namespace

class VideoFile::Impl {
 public:
  Impl(const std::string& path, const MuxerKind& muxer, Codec codec, int width, int height, const MemoryPlan& plan,
       const VideoOptions& options)
      : row_(codecRow(codec)), options_(options), width_(width), height_(height), plan_(plan),
        timeBase_(options.cfrRate > 0 ? AVRational{1, options.cfrRate} : kMicroseconds), master_(!options.masterSizes.empty()),
        muxer_(path, muxer) {
    if (master_ && codec != Codec::Lossless) throw VideoError("a master is lossless");
    if (plan.lanes > 0 && (!row_.inSegments || options.cfrRate > 0)) throw VideoError("only h264 at the frames' own times is coded in segments");
    if (plan.workers == 0 && plan.lanes == 0) throw VideoError("a recording planned without workers");
    found_ = findEncoder(row_);
    if (found_.codec == nullptr) throw VideoError("FFmpeg offers no encoder for " + std::string(row_.label) + " video here");
    settings_ = {options.chroma, options.crf, options.preset, options.threads > 0 ? options.threads : plan.encoderThreads,
                 options.threads, options.cfrRate, master_, plan.slicedThreads, plan.bFrames, muxer_.globalHeader()};
    // The one encoder of a video whose frames depend on each other (with threads of its own);
    // for FFV1, the settings every worker's encoder shares (a master's: each stream's own).
    for (const FrameSize& size : master_ ? options.masterSizes : std::vector<FrameSize>{{width, height}}) {
      Encoder describing = openEncoder(row_, found_, settings_, size.width, size.height);
      Track track;
      track.size = size;
      if (master_) track.black = codeBlack(describing.get());
      track.stream = muxer_.addVideo(describing.get(), timeBase_, options.cfrRate);
      if (!shared_) shared_ = std::move(describing);
      tracks_.push_back(std::move(track));
    }
    if (options.silentAudio) muxer_.addSilentAudio();
    muxer_.addChapters(options.chapters, options.durationNs);
    muxer_.begin();
    packet_.reset(av_packet_alloc());
    if (!packet_) throw VideoError("out of memory");
    // A master's streams of the sizes the reading shows later are black from 0 until then.
    for (std::size_t i = 1; master_ && i < tracks_.size(); ++i) writeBlack(i, 0);
    maxInFlight_ = static_cast<std::size_t>(plan.framesInFlight);
    // With fewer FFV1 encoders than workers, the first free one codes the frame presented.
    if (codec == Codec::Lossless && !master_ && plan.encoders > 0) {
      encoders_ = std::make_unique<EncoderPool>(plan.encoders, [this] { return openEncoder(row_, found_, settings_, width_, height_); });
    }
    if (plan.workers > 0) workers_ = std::make_unique<FrameWorkers>(plan.workers, [this] { return work(); });
  }

  void add(const Frame& frame, std::uint64_t atNs) {
    pts_.push_back(microseconds(atNs));  // this frame's start, the end of the one before
    writeDone(false);
    while (workers_->submitted() - written_ >= maxInFlight_) writeDone(true);
    workers_->submit(trackOf(frame), frame);
  }

  void repeat(std::uint64_t atNs) {
    if (workers_->submitted() == 0) throw VideoError("a repeat before the first frame");
    pts_.push_back(microseconds(atNs));
    writeDone(false);
    workers_->submitRepeat();
  }

  void finish(std::uint64_t endNs) {
    pts_.push_back(microseconds(endNs));  // where the last frame ends
    while (workers_ && written_ < workers_->submitted()) writeDone(true);
    if (row_.codec != Codec::Lossless) sendToShared(nullptr);
    muxer_.finish(pts_.back());
  }

  std::uint64_t frames() const { return framesOut_; }
  const MemoryPlan& plan() const { return plan_; }
  std::string encoderName() const { return found_.codec->name; }

  std::unique_ptr<SegmentEncoder> segmentEncoder() const {
    Encoder encoder = openEncoder(row_, found_, settings_, width_, height_);
    // The container holds the stream's headers once: every segment's must be the video's.
    if (encoder->extradata_size != shared_->extradata_size ||
        (encoder->extradata_size > 0 && std::memcmp(encoder->extradata, shared_->extradata, static_cast<std::size_t>(encoder->extradata_size)) != 0)) {
      throw VideoError("the h264 encoder set a segment up unlike the video");
    }
    return std::make_unique<SegmentEncoder>(std::move(encoder), width_, height_, options_.chroma);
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
      muxer_.audioUntil(unit.pts);
      muxer_.write(packet.get(), 0);
      ++framesOut_;
    }
  }

  Pace pace() {
    const auto now = std::chrono::steady_clock::now();
    const double span = std::chrono::duration<double>(now - paceFrom_).count();
    const std::uint64_t submitted = workers_ ? workers_->submitted() : 0;
    Pace p{submitted - written_, maxInFlight_, span > 0 ? std::min(1.0, waited_ / span) : 0};
    paceFrom_ = now;
    waited_ = 0;
    return p;
  }

 private:
  // A stream of the file: the presented video's one, or a master's for one display size.
  struct Track {
    FrameSize size;
    std::size_t stream = 0;  // the muxer's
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

  // A master's stream goes black from atUs on (until its next frame, or the end).
  void writeBlack(std::size_t track, std::int64_t atUs) {
    Packet copy = referTo(tracks_[track].black.get());
    copy->pts = copy->dts = atUs;
    copy->duration = std::max<std::int64_t>(1, microseconds(options_.durationNs) - atUs);
    muxer_.write(copy.get(), tracks_[track].stream);
    tracks_[track].showsBlack = true;
  }

  // A worker's work: presents frames and, for FFV1, codes them with an encoder of its own (or
  // one borrowed from the pool).
  FrameWorkers::Work work() {
    struct State {
      explicit State(int width, int height, std::size_t tracks) : presenter(width, height), own(tracks), rgb(tracks) {}
      Presenter presenter;
      std::vector<Encoder> own;  // FFV1: an encoder for each stream's size
      std::unique_ptr<SwsContext, SwsFree> toYuv;
      std::vector<Picture> rgb;  // FFV1's input, used again for every frame
    };
    auto state = std::make_shared<State>(width_, height_, tracks_.size());
    return [this, state](std::size_t track, const Frame& frame) {
      FrameResult result;
      // A master's frame as the display made it; else presented at the video's size.
      const FrameSize size = tracks_[track].size;
      const std::uint32_t* image = master_ ? frame.pixels.data() : state->presenter.present(frame).data();
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(image);
      const int pitch = size.width * 4;
      if (master_) result.black = allBlack(frame);
      if (row_.codec == Codec::Lossless) {
        std::optional<EncoderPool::Loan> loan;
        if (encoders_) loan.emplace(*encoders_);
        Encoder& encoder = loan ? loan->encoder : state->own[track];
        Picture& picture = state->rgb[track];
        if (!encoder) encoder = openEncoder(row_, found_, settings_, size.width, size.height);
        if (!picture) picture = newPicture(AV_PIX_FMT_BGR0, size.width, size.height);
        if (av_frame_make_writable(picture.get()) < 0) throw VideoError("out of memory for a frame");
        av_image_copy_plane(picture->data[0], picture->linesize[0], bytes, pitch, pitch, size.height);
        picture->pts = 0;
        result.packet = codeAlone(encoder.get(), picture.get());
      } else {
        if (!state->toYuv) state->toYuv.reset(toYuvFor(width_, height_, options_.chroma));
        Picture picture = newPicture(yuvFormat(options_.chroma), width_, height_);
        sws_scale(state->toYuv.get(), &bytes, &pitch, 0, height_, picture->data, picture->linesize);
        result.picture = std::move(picture);
      }
      return result;
    };
  }

  // Writes, in order, the frames whose results are in and whose end is known (the next frame's
  // time, or the end of the video); wait: for the next one's result first.
  void writeDone(bool wait) {
    while (written_ < workers_->submitted() && written_ + 1 < pts_.size()) {
      std::optional<FrameResult> result = workers_->take(written_, wait, waited_);
      if (!result) return;
      const std::int64_t startUs = pts_[written_], endUs = pts_[written_ + 1];
      ++written_;
      if (!result->error.empty()) throw VideoError(result->error);
      const bool repeat = result->repeat;
      if (!repeat) last_ = std::move(*result);
      if (master_ && last_.track != shown_) {  // the display changed size: the stream it left goes black
        if (!tracks_[shown_].showsBlack) writeBlack(shown_, startUs);
        shown_ = last_.track;
      }
      tracks_[shown_].showsBlack = last_.black;
      const std::vector<PacketTime> packets = packetTimes(startUs, endUs, options_.cfrRate, repeat);
      if (packets.empty()) continue;
      muxer_.audioUntil(endUs);
      for (const PacketTime& at : packets) writeFrame(at);
    }
  }

  // The frame written last (last_) once at a packet's time.
  void writeFrame(const PacketTime& at) {
    ++framesOut_;
    if (row_.codec == Codec::Lossless) {
      Packet copy = referTo(last_.packet.get());
      copy->pts = copy->dts = at.pts;
      copy->duration = at.duration;
      if (at.again) copy->flags |= AV_PKT_FLAG_DISPOSABLE;  // every FFV1 frame stands alone: none depends on it
      muxer_.write(copy.get(), tracks_[last_.track].stream);
      return;
    }
    Picture picture(av_frame_clone(last_.picture.get()));
    if (!picture) throw VideoError("out of memory");
    picture->pts = at.pts;
    durations_[at.pts] = at.duration;
    sendToShared(picture.get());
  }

  // A picture to the one encoder (none: the end), and each packet it gives back written.
  void sendToShared(const AVFrame* picture) {
    code(shared_.get(), picture, packet_.get(), found_.codec->name, [&](AVPacket* packet) {
      if (const auto d = durations_.find(packet->pts); d != durations_.end()) {
        packet->duration = d->second;
        durations_.erase(d);
      }
      muxer_.write(packet, 0);
    });
  }

  const CodecRow& row_;
  VideoOptions options_;
  int width_, height_;
  MemoryPlan plan_;
  AVRational timeBase_;  // of the packets as coded: a microsecond, or a tick of the constant rate
  bool master_;
  Muxer muxer_;
  FoundEncoder found_;
  EncoderSettings settings_;
  std::vector<Track> tracks_;  // one, or a master's for each size
  std::size_t shown_ = 0;      // a master's: the stream of the frame on screen
  Encoder shared_;             // the one encoder (FFV1: the settings the workers' share)
  Packet packet_;
  FrameResult last_;  // the frame written last, for its repeats
  std::map<std::int64_t, std::int64_t> durations_;  // pts to duration, until its packet
  // The caller's thread alone: each frame's time by number, and one more, the end, once
  // finishing; the frames written.
  std::vector<std::int64_t> pts_;
  std::uint64_t written_ = 0;
  std::uint64_t framesOut_ = 0;  // frames in the file: at a constant rate, one a tick
  std::int64_t lastDts_ = INT64_MIN;  // of the segments appended
  std::chrono::steady_clock::time_point paceFrom_ = std::chrono::steady_clock::now();
  double waited_ = 0;  // seconds the caller waited for a result since paceFrom_
  std::size_t maxInFlight_ = 2;
  std::unique_ptr<EncoderPool> encoders_;  // FFV1's shared by the workers (MemoryPlan::encoders)
  std::unique_ptr<FrameWorkers> workers_;  // last: stopped first, before what they use goes
};

VideoFile::VideoFile(const std::string& path, const MuxerKind& muxer, Codec codec, int width, int height,
                     const MemoryPlan& plan, const VideoOptions& options)
    : impl_(std::make_unique<Impl>(path, muxer, codec, width, height, plan, options)) {}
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
