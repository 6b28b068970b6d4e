// Recordings read back with FFmpeg's own demuxers and decoders: every frame that changed, at
// its virtual time to the microsecond, and, lossless, each one exactly as presented.
#include <gtest/gtest.h>

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <memory>
#include <optional>
#include <set>

#include "host/script/script_host.h"
#include "program/program.h"
#include "places/places.h"
#include "platform/errors.h"
#include "platform/host_view.h"
#include "platform/pc.h"
#include "support/pc_helpers.h"
#include "host/reading.h"
#include "tools/record/presenter.h"
#include "tools/record/recording.h"
#include "tools/record/record_host.h"
#include "host/script/tour_run.h"
#include "tools/record/memory_plan.h"
#include "tools/record/video_file.h"

namespace jub {
namespace {

const std::vector<Place>& demoPlaces() {
  static const std::vector<Place> places = placesOf(testing::demoIssue());
  return places;
}

// A short reading: a document opened, a fade-in, a scroll down and up, Esc and the menu's fade-in.
constexpr char kScript[] =
    "open 02-reviews/03-sixteen-inks\nwait 2.4\nhold Down 1.2\nhold Up 0.5\nwait 0.5\ntap Esc\nwait 2\n";

struct Recorded {
  std::uint64_t durationNs = 0;
  std::uint64_t frames = 0;
  std::vector<record::Chapter> chapters;
};

const Reading& demoReading() {
  static const Reading* reading = [] {
    auto* r = new Reading(std::filesystem::path(JUB_DEMO_DIR) / "JUB.EXE");
    if (auto problem = r->readPlaces()) throw std::runtime_error(*problem);
    return r;
  }();
  return *reading;
}

// A recording as jubtool record makes it: the outline first, then the video with its chapters
// (width and height 0: a master, at the display's sizes).
Recorded recordTo(const std::string& path, record::Codec codec, int width, int height, const char* text = kScript,
                  record::VideoOptions options = {}, std::uint64_t budget = record::kDefaultMemoryBytes, int cores = 4) {
  record::MuxerKind container;
  if (auto problem = record::muxerFor(path, codec, container)) throw std::runtime_error(*problem);
  const Script script = parseScript(text);
  const record::Outline outline = record::outlineOf(demoReading(), script);
  options.chapters = outline.chapters;
  options.durationNs = outline.durationNs;
  const bool master = width == 0;
  if (master) options.masterSizes = outline.sizes;
  const auto plan = master ? record::planMasterMemory(budget, cores) : record::planMemory(codec, width, height, budget, cores, options);
  record::VideoFile video(path, container, codec, width, height, *plan, options);
  const std::uint64_t durationNs = record::recordInto(demoReading(), script, video, false, outline);
  EXPECT_EQ(durationNs, outline.durationNs) << "the outline is the video's";
  if (options.cfrRate == 0) {
    EXPECT_EQ(video.frames(), outline.frames);
  }
  return {durationNs, video.frames(), outline.chapters};
}

// The frames of the same reading by a host of the test's own: each retrace's frame that differs
// in its pixels from the one before, with its time from the script's start.
struct Changed {
  std::uint64_t atNs;
  Frame frame;
};
// The reading goes on after the script, as under play: until the issue ends, or until the
// screen (not black, a pause between screens) has stood still for a second once the script is over.
std::vector<Changed> changedFrames(const char* text = kScript) {
  class Watcher : public ScriptHost {
   public:
    explicit Watcher(const char* script) : ScriptHost(parseScript(script), {}, kRunOnLimitNs, demoPlaces()), endNs_(parseScript(script).endNs) {}
    void atRetrace(HostView& view) override {
      ScriptHost::atRetrace(view);
      if (walk() != nullptr && !walk()->arrived()) return;
      const Frame& f = view.frame();
      const std::uint64_t t = view.lastRetraceNs() - scriptStartNs();
      if (changed.empty() || !(changed.back().frame == f)) changed.push_back({t, f});
      if (!record::allBlack(changed.back().frame) && t >= endNs_ && t >= changed.back().atNs + record::RecordHost::kStillNs) {
        throw record::StillAfterScript{};
      }
    }
    std::vector<Changed> changed;
    std::uint64_t endNs_;
  } watcher(text);
  Pc pc({.currentDirectory = JUB_DEMO_DIR}, watcher);
  auto data = std::make_unique<DataArea>();
  try {
    runProgram(pc, *data);
  } catch (const record::StillAfterScript&) {
  } catch (const ProgramExit&) {
    watcher.changed.push_back({pc.now() - watcher.scriptStartNs(), {}});  // where the issue ended
  }
  return watcher.changed;
}

// The frames a video of those changes holds: black at 0 until the first, and each frame again
// every second that it stands still, to the video's end.
std::vector<Changed> asWritten(const std::vector<Changed>& changed, std::uint64_t durationNs) {
  std::vector<Changed> out;
  if (changed.empty()) return out;
  const Frame& first = changed.front().frame;
  if (changed.front().atNs > 0) out.push_back({0, {first.width, first.height, std::vector<std::uint32_t>(first.pixels.size(), 0xFF000000u)}});
  for (std::size_t i = 0; i < changed.size(); ++i) {
    out.push_back(changed[i]);
    const std::uint64_t next = i + 1 < changed.size() ? changed[i + 1].atNs : durationNs;
    for (std::uint64_t at = changed[i].atNs + record::RecordHost::kRepeatNs; at < next; at += record::RecordHost::kRepeatNs) {
      out.push_back({at, changed[i].frame});
    }
  }
  return out;
}

struct Decoded {
  std::int64_t ptsUs;
  std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB
};
struct Video {
  std::string codec;
  int width = 0, height = 0;
  AVRational aspect{0, 1};  // of a pixel
  std::int64_t durationUs = 0;
  std::vector<Decoded> frames;
};

Video decode(const std::string& path, unsigned streamIndex = 0) {
  Video v;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) throw std::runtime_error("cannot open " + path);
  avformat_find_stream_info(format, nullptr);
  if (streamIndex >= format->nb_streams) throw std::runtime_error(path + " has no stream " + std::to_string(streamIndex));
  AVStream* stream = format->streams[streamIndex];
  v.aspect = stream->sample_aspect_ratio;
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext* c = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(c, stream->codecpar);
  avcodec_open2(c, codec, nullptr);
  v.codec = codec->name;
  v.width = c->width;
  v.height = c->height;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwsContext* toRgb = nullptr;
  const auto take = [&] {
    while (avcodec_receive_frame(c, frame) == 0) {
      Decoded d;
      d.ptsUs = av_rescale_q(frame->best_effort_timestamp, stream->time_base, {1, 1'000'000});
      d.pixels.resize(static_cast<std::size_t>(v.width) * v.height);
      toRgb = sws_getCachedContext(toRgb, v.width, v.height, static_cast<AVPixelFormat>(frame->format), v.width, v.height,
                                   AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
      if (frame->colorspace == AVCOL_SPC_BT709) {
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(toRgb, bt709, frame->color_range == AVCOL_RANGE_JPEG, bt709, 1, 0, 1 << 16, 1 << 16);
      }
      std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(d.pixels.data())};
      const int pitch[1] = {v.width * 4};
      sws_scale(toRgb, frame->data, frame->linesize, 0, v.height, out, pitch);
      for (auto& p : d.pixels) p |= 0xFF000000u;
      v.frames.push_back(std::move(d));
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index != stream->index) {  // the audio beside it, or another stream
      av_packet_unref(packet);
      continue;
    }
    avcodec_send_packet(c, packet);
    av_packet_unref(packet);
    take();
  }
  avcodec_send_packet(c, nullptr);
  take();
  // The stream's own duration, as players read it: the last frame's end.
  v.durationUs = stream->duration != AV_NOPTS_VALUE ? av_rescale_q(stream->duration, stream->time_base, {1, 1'000'000})
                                                    : format->duration;
  sws_freeContext(toRgb);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&c);
  avformat_close_input(&format);
  return v;
}

std::int64_t us(std::uint64_t ns) { return static_cast<std::int64_t>((ns + 500) / 1000); }

double psnr(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      const double d = static_cast<double>((a[i] >> shift) & 0xFF) - static_cast<double>((b[i] >> shift) & 0xFF);
      sum += d * d;
    }
  }
  const double mse = sum / (3.0 * static_cast<double>(a.size()));
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// A recording covers what play runs: a script that leaves the main menu ends the video where
// the closing document has ended the issue; one that stops on a still screen, a second after.
TEST(RecordTest, TheVideoGoesOnAfterTheScriptUntilTheIssueEndsOrTheScreenStandsStill) {
  testing::TempDir dir;
  struct Case {
    const char* script;
    bool issueEnds;
  };
  for (const Case& c : {Case{"open menu-main\nwait 2\ntap Esc\n", true}, Case{"open menu-main\nwait 0.2\n", false}}) {
    SCOPED_TRACE(c.script);
    const Recorded r = recordTo((dir.path() / "a.mkv").string(), record::Codec::Lossless, 160, 120, c.script);
    const std::vector<Changed> changed = changedFrames(c.script);
    const std::uint64_t scriptNs = parseScript(c.script).endNs;
    if (c.issueEnds) {
      EXPECT_GT(r.durationNs, scriptNs + testing::seconds(10)) << "the closing document plays to its end";
      EXPECT_EQ(r.durationNs, changed.back().atNs) << "where the issue ended";
    } else {
      EXPECT_EQ(r.durationNs, std::max(scriptNs, changed.back().atNs + record::RecordHost::kStillNs));
      EXPECT_GT(r.durationNs, scriptNs) << "the menu's fade-in goes on past the script";
    }
  }
}

// The video starts at 0, black as the display stands before its first frame, and no frame
// stands longer than a second: a still screen is written again, the same frame.
TEST(RecordTest, TheVideoStartsAtZeroAndAStillScreenIsWrittenAgainEverySecond) {
  testing::TempDir dir;
  const std::string path = (dir.path() / "start.mov").string();
  const Recorded r = recordTo(path, record::Codec::Lossless, 160, 120, "wait 5\n");
  const Video v = decode(path);
  ASSERT_GE(v.frames.size(), 3u);
  EXPECT_EQ(v.frames.front().ptsUs, 0);
  EXPECT_TRUE(record::allBlack({v.width, v.height, v.frames.front().pixels}));
  std::int64_t longest = 0;
  for (std::size_t i = 1; i < v.frames.size(); ++i) longest = std::max(longest, v.frames[i].ptsUs - v.frames[i - 1].ptsUs);
  longest = std::max(longest, us(r.durationNs) - v.frames.back().ptsUs);
  EXPECT_LE(longest, 1'000'000) << "no frame stands longer than a second";
  EXPECT_EQ(v.durationUs, us(r.durationNs));
}

// (In a budget that holds fewer encoders than presenting workers: they share them.)
TEST(RecordTest, LosslessHoldsEveryChangedFrameAtItsTimeExactlyAsPresented) {
  testing::TempDir dir;
  const std::string path = (dir.path() / "reading.mov").string();
  const std::uint64_t budget = 256ull << 20;
  ASSERT_GT(record::planMemory(record::Codec::Lossless, 720, 540, budget, 8)->encoders, 0);
  const Recorded r = recordTo(path, record::Codec::Lossless, 720, 540, kScript, {}, budget, 8);
  const std::vector<Changed> changed = changedFrames();
  const std::vector<Changed> expected = asWritten(changed, r.durationNs);
  ASSERT_GT(expected.size(), changed.size()) << "the still document is written again";
  const Video v = decode(path);
  EXPECT_EQ(v.codec, "ffv1");
  ASSERT_EQ(v.width, 720);
  ASSERT_EQ(v.height, 540);
  ASSERT_EQ(v.frames.size(), expected.size());
  EXPECT_EQ(r.frames, expected.size());
  EXPECT_EQ(v.durationUs, us(r.durationNs)) << "the video lasts as long as the reading";
  EXPECT_EQ(r.durationNs, std::max(parseScript(kScript).endNs, changed.back().atNs + record::RecordHost::kStillNs))
      << "a second after the screen stood still, the script's end at the earliest";
  record::Presenter presenter(720, 540);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(v.frames[i].ptsUs, us(expected[i].atNs));
    const auto shown = presenter.present(expected[i].frame);
    ASSERT_TRUE(std::equal(shown.begin(), shown.end(), v.frames[i].pixels.begin())) << "frame " << i << " is not bit-exact";
  }
  // Text frames are 1/70.086 s apart while the view scrolls: 14,268 or 14,269 us.
  int textSteps = 0;
  for (std::size_t i = 1; i < v.frames.size(); ++i) textSteps += v.frames[i].ptsUs - v.frames[i - 1].ptsUs == 14'268;
  EXPECT_GT(textSteps, 50);
}

TEST(RecordTest, H264AndAv1OpenWithTheSameFramesAndCloseToTheLosslessPictures) {
  testing::TempDir dir;
  const std::string lossless = (dir.path() / "reading.mov").string();
  recordTo(lossless, record::Codec::Lossless, 720, 540);
  const Video reference = decode(lossless);
  struct Case {
    const char* file;
    record::Codec codec;
    double minPsnr;
    record::Chroma chroma = record::Chroma::Yuv420;
  };
  // 4:4:4 keeps the text's colours: its worst frame is far closer to the lossless picture.
  const Case cases[] = {{"reading.mp4", record::Codec::H264, 28}, {"reading.webm", record::Codec::Av1, 26},
                        {"reading-444.mp4", record::Codec::H264, 33, record::Chroma::Yuv444}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = (dir.path() / c.file).string();
    record::VideoOptions options;
    options.chroma = c.chroma;
    const Recorded r = recordTo(path, c.codec, 720, 540, kScript, options);
    const Video v = decode(path);
    ASSERT_EQ(v.frames.size(), reference.frames.size());
    EXPECT_EQ(r.frames, reference.frames.size());
    const bool milliseconds = std::string(c.file).ends_with(".webm");
    EXPECT_NEAR(static_cast<double>(v.durationUs), static_cast<double>(reference.durationUs), milliseconds ? 1000 : 0);
    double worst = 99;
    for (std::size_t i = 0; i < v.frames.size(); i += 7) {
      SCOPED_TRACE(i);
      EXPECT_LE(std::abs(v.frames[i].ptsUs - reference.frames[i].ptsUs), milliseconds ? 500 : 0);
      const double quality = psnr(v.frames[i].pixels, reference.frames[i].pixels);
      EXPECT_GT(quality, c.minPsnr);
      worst = std::min(worst, quality);
    }
    RecordProperty(std::string(c.file) + " worst PSNR dB", std::to_string(worst));
  }
}

// What a file says of itself beside its frames, as players and ffprobe read it.
struct Described {
  struct Chapter {
    std::int64_t startUs, endUs;
    std::string title;
  };
  std::vector<Chapter> chapters;
  std::int64_t audioUs = -1;  // the audio stream's length; -1: none
  AVRational frameRate{0, 1};  // the video stream's declared rate
  std::vector<std::pair<std::int64_t, bool>> packets;  // each video packet's time and whether nothing depends on it
  std::vector<std::int64_t> keys;  // the times of the video packets that depend on none before them
};

Described describe(const std::string& path) {
  Described d;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) throw std::runtime_error("cannot open " + path);
  avformat_find_stream_info(format, nullptr);
  for (unsigned i = 0; i < format->nb_chapters; ++i) {
    const AVChapter* c = format->chapters[i];
    const AVDictionaryEntry* title = av_dict_get(c->metadata, "title", nullptr, 0);
    d.chapters.push_back({av_rescale_q(c->start, c->time_base, {1, 1'000'000}), av_rescale_q(c->end, c->time_base, {1, 1'000'000}),
                          title != nullptr ? title->value : ""});
  }
  int video = -1;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* st = format->streams[i];
    if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && video < 0) video = static_cast<int>(i), d.frameRate = st->r_frame_rate;
  }
  std::int64_t audioEnd = -1;
  AVPacket* packet = av_packet_alloc();
  while (av_read_frame(format, packet) >= 0) {
    const AVStream* st = format->streams[packet->stream_index];
    const std::int64_t at = av_rescale_q(packet->pts, st->time_base, {1, 1'000'000});
    if (packet->stream_index == video) {
      d.packets.push_back({at, (packet->flags & AV_PKT_FLAG_DISPOSABLE) != 0});
      if ((packet->flags & AV_PKT_FLAG_KEY) != 0) d.keys.push_back(at);
    } else if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
      audioEnd = std::max(audioEnd, at + av_rescale_q(packet->duration, st->time_base, {1, 1'000'000}));
    }
    av_packet_unref(packet);
  }
  d.audioUs = audioEnd;
  av_packet_free(&packet);
  avformat_close_input(&format);
  return d;
}

// The frame of v on screen at atUs: the last that starts by then.
const Decoded& onScreenAt(const Video& v, std::int64_t atUs) {
  auto after = std::upper_bound(v.frames.begin(), v.frames.end(), atUs, [](std::int64_t t, const Decoded& d) { return t < d.ptsUs; });
  if (after == v.frames.begin()) throw std::runtime_error("no frame on screen at " + std::to_string(atUs) + " us");
  return *std::prev(after);
}

// A master of the title picture, the issue picture and the introduction: every frame the
// display showed is in the stream of its size at its time, exactly as the display made it; each
// stream starts at 0, lasts the whole video and is shown 4:3, and the other stream is black then.
TEST(RecordTest, AMasterHoldsEachFrameAsTheDisplayMadeItInTheStreamOfItsSize) {
  testing::TempDir dir;
  const char* script = "wait 2\ntap Space\nwait 2\ntap Space\nwait 3\n";
  const std::string path = (dir.path() / "master.mov").string();
  const Recorded r = recordTo(path, record::Codec::Lossless, 0, 0, script);
  const std::vector<Changed> changed = changedFrames(script);
  const std::vector<Video> streams = {decode(path, 0), decode(path, 1)};
  std::set<std::pair<int, int>> sizes;
  for (const Video& v : streams) {
    SCOPED_TRACE(std::to_string(v.width) + "x" + std::to_string(v.height));
    sizes.insert({v.width, v.height});
    EXPECT_EQ(v.codec, "ffv1");
    EXPECT_EQ(av_cmp_q(av_mul_q(v.aspect, {v.width, v.height}), AVRational{4, 3}), 0) << "shown 4:3";
    ASSERT_FALSE(v.frames.empty());
    EXPECT_EQ(v.frames.front().ptsUs, 0);
    EXPECT_EQ(v.durationUs, us(r.durationNs));
  }
  EXPECT_EQ(sizes, (std::set<std::pair<int, int>>{{720, 400}, {640, 480}}));
  std::size_t seen = 0;
  for (const Changed& c : changed) {
    if (c.frame.pixels.empty()) continue;  // where the issue ended
    for (const Video& v : streams) {
      const Decoded& d = onScreenAt(v, us(c.atNs));
      if (v.width != c.frame.width || v.height != c.frame.height) {
        EXPECT_TRUE(record::allBlack({v.width, v.height, d.pixels})) << "the other size at " << c.atNs << " ns";
        continue;
      }
      EXPECT_EQ(d.ptsUs, us(c.atNs));
      ASSERT_TRUE(d.pixels == c.frame.pixels) << "the frame at " << c.atNs << " ns is not as the display made it";
      ++seen;
    }
  }
  EXPECT_GT(seen, 100u);
}

// Where the display changes size on a screen that had not faded out, the stream it left goes
// black there, and a stream first used later is black from 0 until then.
TEST(RecordTest, AMastersStreamIsBlackWhileTheDisplayShowsTheOtherSize) {
  testing::TempDir dir;
  const std::string path = (dir.path() / "sizes.mov").string();
  record::MuxerKind container;
  ASSERT_FALSE(record::muxerFor(path, record::Codec::Lossless, container));
  record::VideoOptions options;
  options.masterSizes = {{720, 400}, {640, 480}};
  options.durationNs = 3'000'000'000;
  const Frame text{720, 400, std::vector<std::uint32_t>(720 * 400, 0xFFAA5500u)};
  const Frame picture{640, 480, std::vector<std::uint32_t>(640 * 480, 0xFF0000AAu)};
  {
    record::VideoFile video(path, container, record::Codec::Lossless, 0, 0, *record::planMasterMemory(record::kDefaultMemoryBytes, 4),
                            options);
    video.add(text, 0);
    video.add(picture, 1'000'000'000);
    video.add(text, 2'000'000'000);
    video.finish(3'000'000'000);
  }
  struct Expected {
    std::int64_t atUs;
    bool black;
  };
  const std::vector<Expected> inText = {{0, false}, {1'000'000, true}, {2'000'000, false}};
  const std::vector<Expected> inPictures = {{0, true}, {1'000'000, false}, {2'000'000, true}};
  for (const auto& [index, expected] : {std::pair{0u, inText}, std::pair{1u, inPictures}}) {
    SCOPED_TRACE(index);
    const Video v = decode(path, index);
    ASSERT_EQ(v.frames.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(v.frames[i].ptsUs, expected[i].atUs);
      EXPECT_EQ(record::allBlack({v.width, v.height, v.frames[i].pixels}), expected[i].black) << "frame " << i;
    }
    EXPECT_EQ(v.durationUs, 3'000'000);
  }
}

// Menus, an entry's document and back: every place the reading enters is a chapter, from the
// frame where its fade-in begins (the first after black), titled as the HTML edition titles it;
// the first from the video's start.
TEST(RecordTest, EveryPlaceEnteredIsAChapterFromTheFirstFrameOfItsFadeIn) {
  testing::TempDir dir;
  const char* script = "open menu-main\nwait 2\ntap Enter\nwait 3\ntap Enter\nwait 3\ntap Esc\nwait 3\n";
  const std::vector<Changed> changed = changedFrames(script);
  const std::vector<std::string> titles = [] {
    std::vector<std::string> t;
    for (const char* stem : {"menu-main", "01-cover-story/menu-cover-story", "01-cover-story/01-the-machine-inside-the-reader",
                             "01-cover-story/menu-cover-story"}) {
      t.push_back(findPlace(demoPlaces(), stem)->pageTitle());
    }
    return t;
  }();
  for (const char* file : {"c.mov", "c.mp4", "c.mkv"}) {
    SCOPED_TRACE(file);
    const std::string path = (dir.path() / file).string();
    const record::Codec codec = std::string(file).ends_with(".mp4") ? record::Codec::H264 : record::Codec::Lossless;
    const Recorded r = recordTo(path, codec, 160, 120, script);
    const Described d = describe(path);
    ASSERT_EQ(d.chapters.size(), titles.size());
    const double tolerance = 500;  // the containers keep chapters to the millisecond
    const auto near = [](std::int64_t a, std::int64_t b) { return static_cast<double>(a - b); };
    for (std::size_t i = 0; i < titles.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(d.chapters[i].title, titles[i]);
      EXPECT_NEAR(near(d.chapters[i].startUs, us(r.chapters[i].atNs)), 0, tolerance);
      EXPECT_NEAR(near(d.chapters[i].endUs, i + 1 < titles.size() ? us(r.chapters[i + 1].atNs) : us(r.durationNs)), 0, tolerance);
      // Its first frame is one the display showed, the first that is not black after a black one.
      const auto at = std::find_if(changed.begin(), changed.end(), [&](const Changed& c) { return c.atNs == r.chapters[i].atNs; });
      if (i == 0) {
        EXPECT_EQ(r.chapters[i].atNs, 0u);
        continue;
      }
      ASSERT_NE(at, changed.end()) << "a chapter between two frames";
      EXPECT_FALSE(record::allBlack(at->frame));
      if (at != changed.begin()) {
        EXPECT_TRUE(record::allBlack(std::prev(at)->frame)) << "not where the fade-in begins";
      }
    }
  }
  EXPECT_EQ(record::chapterLines({{0, "Main"}, {65'400'000'000, "Köln"}, {3'725'000'000'000, "Late"}}),
            "0:00 Main\n1:05 Köln\n1:02:05 Late\n");
}

// A constant rate: a frame at every tick, each the frame on screen at that tick (lossless:
// exactly), the length unchanged; the repeats of a still screen are marked as frames nothing
// depends on, and a silent track lasts as long as the video.
TEST(RecordTest, AConstantRateShowsTheFrameOnScreenAtEveryTick) {
  testing::TempDir dir;
  const std::string path = (dir.path() / "cfr.mkv").string();
  record::VideoOptions options;
  options.cfrRate = 60;
  const Recorded r = recordTo(path, record::Codec::Lossless, 160, 120, kScript, options);
  const std::vector<Changed> expected = asWritten(changedFrames(), r.durationNs);
  const Video v = decode(path);
  const std::size_t ticks = static_cast<std::size_t>((r.durationNs * 60 + 999'999'999) / 1'000'000'000);
  ASSERT_EQ(v.frames.size(), ticks);
  EXPECT_EQ(r.frames, ticks);
  EXPECT_NEAR(static_cast<double>(v.durationUs), static_cast<double>(us(r.durationNs)), 1e6 / 60 + 1000) << "within a tick";
  EXPECT_EQ(describe(path).frameRate.num, 60);
  record::Presenter presenter(160, 120);
  std::size_t on = 0;
  for (std::size_t k = 0; k < ticks; ++k) {
    const std::uint64_t tickNs = k * 1'000'000'000 / 60 + (k * 1'000'000'000 % 60 != 0);
    while (on + 1 < expected.size() && expected[on + 1].atNs / 1000 * 60 <= k * 1'000'000) ++on;
    SCOPED_TRACE(k);
    EXPECT_NEAR(static_cast<double>(v.frames[k].ptsUs), static_cast<double>(tickNs) / 1000, 1000);
    const auto shown = presenter.present(expected[on].frame);
    ASSERT_TRUE(std::equal(shown.begin(), shown.end(), v.frames[k].pixels.begin())) << "not the frame on screen at tick " << k;
  }
}

TEST(RecordTest, RepeatsAreMarkedAndASilentTrackLastsAsLongAsTheVideo) {
  testing::TempDir dir;
  const std::string still = (dir.path() / "still.mov").string();
  const Recorded r = recordTo(still, record::Codec::Lossless, 160, 120, "open menu-main\nwait 4\n");
  const std::vector<Changed> changed = changedFrames("open menu-main\nwait 4\n");
  const Described d = describe(still);
  std::size_t repeats = 0;
  for (const auto& [at, disposable] : d.packets) {
    const bool changes = std::any_of(changed.begin(), changed.end(), [&](const Changed& c) { return us(c.atNs) == at; }) || at == 0;
    EXPECT_EQ(disposable, !changes) << "at " << at << " us";
    repeats += disposable;
  }
  EXPECT_GE(repeats, 2u) << "the still menu written again";
  for (const auto& [file, codec] : {std::pair{"a.mp4", record::Codec::H264}, {"a.mkv", record::Codec::Lossless}, {"a.webm", record::Codec::Av1}}) {
    SCOPED_TRACE(file);
    const std::string path = (dir.path() / file).string();
    record::VideoOptions options;
    options.silentAudio = true;
    const Recorded withAudio = recordTo(path, codec, 160, 120, "open menu-main\nwait 1\n", options);
    const Described a = describe(path);
    ASSERT_GE(a.audioUs, 0) << "no audio stream";
    EXPECT_NEAR(static_cast<double>(a.audioUs), static_cast<double>(us(withAudio.durationNs)), 25'000);
    EXPECT_EQ(decode(path).frames.size(), withAudio.frames) << "the frames as without the track";
  }
}

// h264 coded in segments side by side: the outline cuts the reading where its frames pause,
// each segment starts with a frame that depends on none before it, and the video holds every
// frame at its time, close to the picture presented, as one encoder would.
TEST(RecordTest, H264CodedInSegmentsHoldsEveryFrameAtItsTimeEachSegmentStartingAfresh) {
  testing::TempDir dir;
  const char* script = "open menu-main\nwait 2\ntap Enter\nwait 3\ntap Enter\nwait 3\ntap Esc\nwait 3\ntap Esc\nwait 3\n";
  const record::Outline outline = record::outlineOf(demoReading(), parseScript(script));
  ASSERT_GE(outline.cuts.size(), 2u) << "the reading is cut where it pauses";
  ASSERT_GT(record::planMemory(record::Codec::H264, 320, 240, record::kDefaultMemoryBytes, 4)->lanes, 1);
  const std::string path = (dir.path() / "segments.mp4").string();
  const Recorded r = recordTo(path, record::Codec::H264, 320, 240, script);
  const std::vector<Changed> expected = asWritten(changedFrames(script), r.durationNs);
  const Video v = decode(path);
  ASSERT_EQ(v.frames.size(), expected.size());
  record::Presenter presenter(320, 240);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(v.frames[i].ptsUs, us(expected[i].atNs));
    const auto shown = presenter.present(expected[i].frame);
    EXPECT_GT(psnr({shown.begin(), shown.end()}, v.frames[i].pixels), 25);
  }
  const Described d = describe(path);
  for (const std::uint64_t cut : outline.cuts) {
    EXPECT_TRUE(std::count(d.keys.begin(), d.keys.end(), us(cut)) == 1) << "no segment starts afresh at " << cut << " ns";
  }
}

TEST(RecordTest, TheContainerFollowsTheExtensionOrSaysWhyNot) {
  struct Case {
    const char* name;
    record::Codec codec;
    const char* muxer;  // null: refused with the sentence
    const char* sentence;
  };
  const Case cases[] = {
      {"a.mov", record::Codec::Lossless, "mov", nullptr},
      {"A.MOV", record::Codec::H264, "mov", nullptr},
      {"a.mp4", record::Codec::H264, "mp4", nullptr},
      {"dir.v/a.mkv", record::Codec::Av1, "matroska", nullptr},
      {"a.webm", record::Codec::Av1, "webm", nullptr},
      {"a.mp4", record::Codec::Lossless, nullptr, "a .mp4 file cannot hold lossless (FFV1) video; use .mov"},
      {"a.webm", record::Codec::H264, nullptr, "a .webm file cannot hold h264 video; use .mp4 or .mov"},
      {"dir.v/a", record::Codec::Lossless, nullptr,
       "the file name dir.v/a ends in neither .mov, .mp4, .mkv nor .webm, which say what to write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    record::MuxerKind container;
    const auto problem = record::muxerFor(c.name, c.codec, container);
    if (c.muxer != nullptr) {
      EXPECT_FALSE(problem) << *problem;
      EXPECT_EQ(container.name, c.muxer);
      EXPECT_EQ(container.roundsToMilliseconds, std::string(c.muxer) != "mov" && std::string(c.muxer) != "mp4");
    } else {
      EXPECT_EQ(problem.value_or(""), c.sentence);
    }
  }
}

// The tour, made once on the reading and replayed headless: every `where` of the replay names
// the place the tour saw up at that moment, every block of the issue is among them, and the
// issue ends with exit code 0 after the closing document played by itself.
TEST(RecordTest, TheTourIsRightTheFirstTimeAndPassesThroughEveryBlockOfTheIssue) {
  Reading reading(std::filesystem::path(JUB_DEMO_DIR) / "JUB.EXE");
  ASSERT_FALSE(reading.problem());
  ASSERT_FALSE(reading.readPlaces());
  const TourRun tour = runTour(reading);
  ASSERT_TRUE(tour.complete);
  std::vector<std::pair<std::uint64_t, std::string>> expected, named;
  for (const Tour::Stop& s : tour.stops) {
    if (s.where) expected.push_back({s.atNs, s.place->stem});
  }
  ScriptHost host(parseScript(tour.script), {}, kRunOnLimitNs, demoPlaces());
  host.onWhere([&](std::uint64_t at, const std::optional<PlaceName>& p) { named.push_back({at, p ? p->stem : "-"}); });
  bool exited = false;
  try {
    exited = reading.run(host).exitCode == 0;
  } catch (const ScriptStuck&) {
  }
  EXPECT_TRUE(exited) << "the issue ends, with exit code 0, after the tour";
  EXPECT_EQ(named, expected) << "the replay is the reading the tour made";
  std::set<std::string> visited;
  for (const auto& [at, stem] : named) visited.insert(stem);
  for (const Place& p : demoPlaces()) EXPECT_TRUE(visited.count(p.stem)) << "the tour never shows " << p.stem;
  ASSERT_FALSE(named.empty());
  EXPECT_EQ(named.back().second, "99-closing") << "it ends with the closing document played by itself";
  EXPECT_NE(tour.script.find("# 02-reviews/03-sixteen-inks: Review: Sixteen Inks\n"), std::string::npos);
}

}  // namespace
}  // namespace jub
