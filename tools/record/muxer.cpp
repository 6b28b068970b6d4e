/*
 * Writes coded video, and optionally a silent audio track, through one AVFormatContext that Muxer
 * owns, along with its streams and chapters. The order of calls matters: the constructor picks the
 * container, streams and chapters are added, begin() writes the header, packets follow, and
 * finish() drains the audio, writes the trailer and closes the file. Each packet is rescaled just
 * before writing, because the header step may replace a stream's time base. SilentTrack holds a
 * borrowed pointer to the same context and counts time in samples, so its packets line up with the
 * video's microseconds.
 */
#include "tools/record/muxer.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>

#include "tools/record/timeline.h"

namespace jub::record {

namespace {

// The last dot counts only after the last slash, so "a.b/clip" has no extension while
// "a.b/Clip.MP4" gives "mp4".
std::string extensionOf(const std::string& name) {
  const auto slash = name.find_last_of('/');
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

struct FileKind {
  const char* extension;
  const char* muxer;
  bool milliseconds;
};
// The muxer names steer later choices too: begin() compares with "mp4" for the index,
// addSilentAudio() with "webm" for the audio codec.
constexpr FileKind kFileKinds[] = {
    {"mov", "mov", false},
    {"mp4", "mp4", false},
    {"mkv", "matroska", true},
    {"webm", "webm", true},
};

}  // namespace

// Two checks in turn: the extension must be in kFileKinds, then in the codec's own row. out is set
// only on success, which is the nullopt return; a returned sentence leaves it as it was.
std::optional<std::string> muxerFor(const std::string& fileName, Codec codec, MuxerKind& out) {
  const std::string ext = extensionOf(fileName);
  const CodecRow& row = codecRow(codec);
  for (const FileKind& k : kFileKinds) {
    if (ext != k.extension) continue;
    if (std::find(row.extensions.begin(), row.extensions.end(), ext) == row.extensions.end()) {
      return "a ." + ext + " file cannot hold " + std::string(row.label) + " video; use " + std::string(row.advice);
    }
    out = {k.muxer, k.milliseconds};
    return std::nullopt;
  }
  return "the file name " + fileName + " ends in neither .mov, .mp4, .mkv nor .webm, which say what to write";
}

// A silent audio track beside the video: whole frames of silence, each written before the
// video packets that reach past it, the last one cut at the video's end.
class SilentTrack {
 public:
  // The encoder is opened before its parameters are copied to the stream, since opening is what
  // fills in the codec's header data. The global header flag must be set by then, as it decides
  // whether that data is kept apart from the packets.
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
    // Counted in samples: untilUs = 50,000 gives 2,400. With frames of 1,024, two are written
    // (2,048) and the other 352 wait for a later call; with end set they go out as a third, short
    // frame.
    const std::int64_t until = av_rescale(untilUs, kRate, 1'000'000);
    // A frame_size of 0 means the encoder takes frames of any length, so 1,024 is used as a step.
    const int frameSize = encoder_->frame_size > 0 ? encoder_->frame_size : 1024;
    while (written_ < until && (end || written_ + frameSize <= until)) {
      // A new frame each round, because the encoder may keep a reference to the one it was sent.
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
    // A null frame drains the packets the encoder still holds; it accepts no frames afterwards.
    if (end) send(nullptr);
  }

 private:
  static constexpr int kRate = 48'000;

  void send(AVFrame* frame) {
    code(encoder_.get(), frame, packet_.get(), "audio", [&](AVPacket* packet) {
      // The stream's time base is read here and not remembered from the constructor, since
      // avformat_write_header may have changed it.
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
  // Serves both as the next frame's pts and as the measure of how far the silence reaches.
  std::int64_t written_ = 0;  // samples
};

Muxer::Muxer(const std::string& path, const MuxerKind& kind) : path_(path), kind_(kind) {
  const int r = avformat_alloc_output_context2(&format_, nullptr, kind.name.c_str(), path.c_str());
  if (r < 0 || format_ == nullptr) throw VideoError("FFmpeg has no " + kind.name + " muxer: " + ffmpegError(r));
  globalHeader_ = (format_->oformat->flags & AVFMT_GLOBALHEADER) != 0;
}

// Also the way out after a failure: pb is still set when finish() did not get to close the file.
// Freeing the context frees its streams and chapters, so the AVStream pointers kept elsewhere are
// only borrowed.
Muxer::~Muxer() {
  audio_.reset();
  if (format_ != nullptr) {
    if (format_->pb != nullptr) avio_closep(&format_->pb);
    avformat_free_context(format_);
  }
}

// The number returned indexes videos_, not the container's streams; the two differ if the audio
// track was added first. timeBase is kept beside the stream because the stream's own is only a
// request until the header is written.
std::size_t Muxer::addVideo(const AVCodecContext* describing, AVRational timeBase, int cfrRate) {
  AVStream* stream = avformat_new_stream(format_, nullptr);
  if (stream == nullptr) throw VideoError("out of memory");
  const int r = avcodec_parameters_from_context(stream->codecpar, describing);
  if (r < 0) throw VideoError("cannot describe the video stream: " + ffmpegError(r));
  stream->time_base = timeBase;
  stream->sample_aspect_ratio = describing->sample_aspect_ratio;
  if (cfrRate > 0) stream->avg_frame_rate = stream->r_frame_rate = {cfrRate, 1};
  videos_.push_back({stream, timeBase});
  return videos_.size() - 1;
}

// Only the webm muxer gets Opus; an .mkv file gets AAC like the others.
void Muxer::addSilentAudio() { audio_ = std::make_unique<SilentTrack>(format_, kind_.name == "webm", globalHeader_); }

void Muxer::addChapters(const std::vector<Chapter>& chapters, std::uint64_t durationNs) {
  if (chapters.empty()) return;
  auto** list = static_cast<AVChapter**>(av_calloc(chapters.size(), sizeof(AVChapter*)));
  if (list == nullptr) throw VideoError("out of memory");
  format_->chapters = list;
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    auto* chapter = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
    if (chapter == nullptr) throw VideoError("out of memory");
    // The context owns the list from the start and the count grows with each stored entry, so a
    // throw midway leaves just the filled entries for the destructor to free.
    list[format_->nb_chapters++] = chapter;
    chapter->id = static_cast<std::int64_t>(i + 1);
    chapter->time_base = kMicroseconds;
    chapter->start = microseconds(chapters[i].atNs);
    // No chapter is empty or runs backwards: if this one and the next both start at 5,000,000 µs,
    // it ends at 5,000,001.
    chapter->end = std::max(chapter->start + 1, microseconds(i + 1 < chapters.size() ? chapters[i + 1].atNs : durationNs));
    av_dict_set(&chapter->metadata, "title", chapters[i].title.c_str(), 0);
  }
}

void Muxer::begin() {
  int r = avio_open(&format_->pb, path_.c_str(), AVIO_FLAG_WRITE);
  if (r < 0) throw VideoError("cannot write " + path_ + ": " + ffmpegError(r));
  AVDictionary* options = nullptr;
  if (kind_.name == "mp4") av_dict_set(&options, "movflags", "+faststart", 0);
  r = avformat_write_header(format_, &options);
  // The header call leaves the options it did not use in the dictionary, so it is freed before the
  // result is looked at.
  av_dict_free(&options);
  if (r < 0) throw VideoError("cannot write " + path_ + ": " + ffmpegError(r));
}

// An unknown stream number throws std::out_of_range. The packet's times are changed in place and
// its data passes to the muxer, so the caller gets it back blank.
void Muxer::write(AVPacket* packet, std::size_t stream) {
  const Video& video = videos_.at(stream);
  av_packet_rescale_ts(packet, video.timeBase, video.stream->time_base);
  packet->stream_index = video.stream->index;
  const int r = av_interleaved_write_frame(format_, packet);
  if (r < 0) throw VideoError("cannot write " + path_ + ": " + ffmpegError(r));
}

void Muxer::audioUntil(std::int64_t untilUs) {
  if (audio_) audio_->writeUntil(untilUs);
}

void Muxer::finish(std::int64_t endUs) {
  // The audio's last packets must be in before the trailer, after which no packet can be written.
  if (audio_) audio_->writeUntil(endUs, true);
  int r = av_write_trailer(format_);
  if (r < 0) throw VideoError("cannot write " + path_ + ": " + ffmpegError(r));
  // Closing flushes what is still buffered, so a late write error shows up here. It also sets pb
  // to null, which keeps the destructor from closing twice.
  r = avio_closep(&format_->pb);
  if (r < 0) throw VideoError("cannot write " + path_ + ": " + ffmpegError(r));
}

}  // namespace jub::record
