#include "tools/record/encoding.h"

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace jub::record {

std::string ffmpegError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

FoundEncoder findEncoder(const CodecRow& row) {
  for (const EncoderRow& encoder : row.encoders) {
    if (const AVCodec* found = avcodec_find_encoder_by_name(std::string(encoder.name).c_str())) return {found, &encoder};
  }
  return {};
}

AVPixelFormat yuvFormat(Chroma chroma) { return chroma == Chroma::Yuv444 ? AV_PIX_FMT_YUV444P : AV_PIX_FMT_YUV420P; }

namespace {

// The shape of a pixel that shows width x height in a 4:3 box: square in the presented video
// and for 640 x 480; 20:27 for the text's 720 x 400.
AVRational aspectOf(int width, int height) {
  AVRational sar{1, 1};
  av_reduce(&sar.num, &sar.den, 4ll * height, 3ll * width, 1 << 16);
  return sar;
}

void setOption(AVCodecContext* c, std::string_view name, const std::string& value) {
  av_opt_set(c->priv_data, std::string(name).c_str(), value.c_str(), 0);
}

}  // namespace

Encoder openEncoder(const CodecRow& row, const FoundEncoder& found, const EncoderSettings& settings, int width, int height) {
  const AVCodec* encoder = found.codec;
  Encoder c(avcodec_alloc_context3(encoder));
  if (!c) throw VideoError("out of memory");
  const int threads = settings.threads;
  c->width = width;
  c->height = height;
  c->time_base = settings.cfrRate > 0 ? AVRational{1, settings.cfrRate} : kMicroseconds;
  c->sample_aspect_ratio = settings.master ? aspectOf(width, height) : AVRational{1, 1};
  c->thread_count = threads;
  if (row.codec == Codec::Lossless) {
    // The frame's own words as RGB; every frame a key frame that stands alone, so that frames
    // can be coded side by side by encoders of their own. (threads: the slices of a frame
    // coded side by side; one: version 1, one slice.)
    c->pix_fmt = AV_PIX_FMT_BGR0;
    c->level = threads > 1 ? 3 : 1;
    c->gop_size = 1;
    if (threads > 1) setOption(c.get(), "slices", "16");
    // The master's frames are small: the range coder's smaller file costs little time there.
    setOption(c.get(), "coder", settings.master ? "range_def" : "rice");
    setOption(c.get(), "context", settings.master ? "1" : "0");
  } else {
    c->pix_fmt = yuvFormat(settings.chroma);
    // The text mode's rate, the highest the display has, for the encoders' rate control (the
    // frames themselves keep their own times).
    c->framerate = settings.cfrRate > 0 ? AVRational{settings.cfrRate, 1} : AVRational{70'086, 1'000};
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    const EncoderRow& own = *found.row;
    setOption(c.get(), own.crfOption, std::to_string(settings.crf.value_or(row.defaultCrf)));
    setOption(c.get(), own.presetOption, settings.preset.empty() ? std::string(own.defaultPreset) : settings.preset);
    if (own.name == "libx264") {
      if (settings.slicedThreads) setOption(c.get(), "x264-params", "sliced-threads=1");  // one frame's memory, not one a thread
      if (settings.bFrames >= 0) c->max_b_frames = settings.bFrames;
    } else if (own.name == "libsvtav1") {
      // Its memory grows with its threads: four unless asked.
      setOption(c.get(), "svtav1-params", "lp=" + std::to_string(settings.askedThreads > 0 ? settings.askedThreads : 4));
    } else if (own.name == "libaom-av1") {
      setOption(c.get(), "row-mt", "1");
    }
  }
  if (settings.globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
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

SwsContext* toYuvFor(int width, int height, Chroma chroma) {
  SwsContext* toYuv =
      sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, yuvFormat(chroma), SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (toYuv == nullptr) throw VideoError("cannot convert the pictures for the encoder");
  const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
  sws_setColorspaceDetails(toYuv, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
  return toYuv;
}

void code(AVCodecContext* encoder, const AVFrame* frame, AVPacket* packet, const std::string& what,
          const std::function<void(AVPacket*)>& take) {
  int r = avcodec_send_frame(encoder, frame);
  if (r < 0) throw VideoError("the " + what + " encoder failed: " + ffmpegError(r));
  for (;;) {
    r = avcodec_receive_packet(encoder, packet);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
    if (r < 0) throw VideoError("the " + what + " encoder failed: " + ffmpegError(r));
    take(packet);
  }
}

Packet codeAlone(AVCodecContext* encoder, const AVFrame* frame) {
  Packet packet(av_packet_alloc());
  if (!packet) throw VideoError("out of memory");
  int r = avcodec_send_frame(encoder, frame);
  if (r >= 0) r = avcodec_receive_packet(encoder, packet.get());
  if (r < 0) throw VideoError(std::string("the ") + encoder->codec->name + " encoder failed: " + ffmpegError(r));
  return packet;
}

Packet referTo(const AVPacket* source) {
  Packet copy(av_packet_alloc());
  if (!copy || av_packet_ref(copy.get(), source) < 0) throw VideoError("out of memory");
  return copy;
}

Encoder EncoderPool::borrow() {
  {
    std::unique_lock lock(mutex_);
    free_.wait(lock, [&] { return !idle_.empty() || made_ < most_; });
    if (!idle_.empty()) {
      Encoder encoder = std::move(idle_.back());
      idle_.pop_back();
      return encoder;
    }
    ++made_;
  }
  return make_();
}

void EncoderPool::giveBack(Encoder encoder) {
  if (!encoder) return;
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(encoder));
  }
  free_.notify_one();
}

}  // namespace jub::record
