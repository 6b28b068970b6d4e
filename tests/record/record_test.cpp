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
#include <set>

#include "host/script/script_host.h"
#include "program/program.h"
#include "places/places.h"
#include "platform/errors.h"
#include "platform/host_view.h"
#include "platform/pc.h"
#include "support/pc_helpers.h"
#include "tools/record/presenter.h"
#include "tools/record/record_host.h"
#include "tools/record/tour.h"
#include "tools/record/memory_plan.h"
#include "tools/record/video_file.h"

namespace jub {
namespace {

// Worked out on the first call and kept for the whole process, so the recorder, the Watcher and
// the tour look places up in one and the same list.
const std::vector<Place>& demoPlaces() {
  static const std::vector<Place> places = placesOf(testing::demoIssue());
  return places;
}

// A short reading: a document opened, a fade-in, a scroll down and up, Esc and the menu's fade-in.
constexpr char kScript[] =
    "open 02-reviews/03-sixteen-inks\nwait 2.4\nhold Down 1.2\nhold Up 0.5\nwait 0.5\ntap Esc\nwait 2\n";

// What the recorder itself reports, to be held against the decoded file: the length counted from
// the start of the video, not of the PC's clock, and the number of frames written, repeats
// included.
struct Recorded {
  std::uint64_t durationNs = 0;
  std::uint64_t frames = 0;
};

// Runs the whole program under a RecordHost that feeds the video file, and returns once the file
// is finished. The end time is set only in the two handlers, so a run has to leave runProgram by
// ProgramExit or by StillAfterScript. A name and codec that do not go together throw before
// anything is recorded.
Recorded recordTo(const std::string& path, record::Codec codec, int width, int height, const char* text = kScript,
                  record::Chroma chroma = record::Chroma::Yuv420) {
  record::Container container;
  if (auto problem = record::containerFor(path, codec, container)) throw std::runtime_error(*problem);
  const Script script = parseScript(text);
  record::VideoFile video(path, container, codec, width, height, *record::planMemory(codec, width, height, record::kDefaultMemoryBytes, 4),
                          chroma);
  record::RecordHost host(script, demoPlaces(), video, false);
  Pc pc({.currentDirectory = JUB_DEMO_DIR}, host);
  auto data = std::make_unique<DataArea>();
  std::uint64_t endNs = 0;
  try {
    runProgram(pc, *data);
  } catch (const ProgramExit&) {  // the issue ended
    endNs = pc.now();
  } catch (const record::StillAfterScript&) {
    endNs = host.endNs();
  }
  // The last picture may have stood for a while when the run ends, so its repeats up to the end
  // are written first; finish then closes the file at that same time. Both take times relative to
  // the start of the video.
  host.repeatUntil(endNs - host.videoStartNs());
  video.finish(endNs - host.videoStartNs());
  return {endNs - host.videoStartNs(), video.frames()};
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
    // The script is parsed a second time only for its length. endNs_ therefore counts from the
    // script's start, as t does in atRetrace, and the two can be compared directly.
    explicit Watcher(const char* script) : ScriptHost(parseScript(script), {}, 600ull * 1'000'000'000, demoPlaces()), endNs_(parseScript(script).endNs) {}
    void atRetrace(HostView& view) override {
      // The base class goes first so that the script and the walk to an opened place have moved on
      // before their state is read.
      ScriptHost::atRetrace(view);
      // Frames passed on the way to the place the script opens are not part of the reading. Times
      // relative to scriptStartNs are taken only once the walk has arrived.
      if (walk() != nullptr && !walk()->arrived()) return;
      const Frame& f = view.frame();
      const std::uint64_t t = view.lastRetraceNs() - scriptStartNs();
      // Only a frame unlike the last one kept is stored, so changed.back().atNs is the moment the
      // picture now on screen first appeared. The stillness test below relies on that.
      if (changed.empty() || !(changed.back().frame == f)) changed.push_back({t, f});
      // With a script of 2 s and a last change at 1.7 s, the run stops at the first retrace from
      // 2.7 s on; with a last change at 0.5 s it stops from 2 s on. A black screen does not count
      // as still, however long it lasts, because another screen is to follow.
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
    // Only the time of this entry has a meaning; its frame is empty. It lets a caller read the end
    // of the issue from changed.back().atNs.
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
  // The black frame takes its size from the first real one. If that one already stands at 0, no
  // black frame is put before it.
  if (changed.front().atNs > 0) out.push_back({0, {first.width, first.height, std::vector<std::uint32_t>(first.pixels.size(), 0xFF000000u)}});
  for (std::size_t i = 0; i < changed.size(); ++i) {
    out.push_back(changed[i]);
    const std::uint64_t next = i + 1 < changed.size() ? changed[i + 1].atNs : durationNs;
    // A change at 0.4 s followed by one at 2.6 s is repeated at 1.4 s and 2.4 s. The bound is
    // strict, so a repeat due exactly when the next change comes, or when the video ends, is left
    // out. The last change stands until durationNs.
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
  // Taken from the stream where it has a duration, otherwise from the container, which FFmpeg
  // already counts in microseconds.
  std::int64_t durationUs = 0;
  std::vector<Decoded> frames;
};

// Reads a whole file into memory: packets go to the decoder one at a time, take collects the
// frames that come out, and each is converted to the pixel layout the Presenter delivers. Stream 0
// is taken to be the video, which holds for recordings with a single stream. Only a failure to
// open the file throws.
Video decode(const std::string& path) {
  Video v;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) throw std::runtime_error("cannot open " + path);
  avformat_find_stream_info(format, nullptr);
  AVStream* stream = format->streams[0];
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
    // One packet may yield no frame or several, so the decoder is emptied after each one until it
    // has nothing more to give.
    while (avcodec_receive_frame(c, frame) == 0) {
      Decoded d;
      // Timestamps come in the stream's own time base. In a file that counts milliseconds a frame
      // at 14,268 us is stored as 14 and comes back as 14,000, which is why the WebM case needs a
      // tolerance.
      d.ptsUs = av_rescale_q(frame->best_effort_timestamp, stream->time_base, {1, 1'000'000});
      d.pixels.resize(static_cast<std::size_t>(v.width) * v.height);
      toRgb = sws_getCachedContext(toRgb, v.width, v.height, static_cast<AVPixelFormat>(frame->format), v.width, v.height,
                                   AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
      // swscale assumes BT.601 coefficients unless told otherwise. Without this step a BT.709
      // stream would decode to shifted colours and lose PSNR through the test's own conversion.
      // The two values of 1 << 16 leave contrast and saturation unchanged.
      if (frame->colorspace == AVCOL_SPC_BT709) {
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(toRgb, bt709, frame->color_range == AVCOL_RANGE_JPEG, bt709, 1, 0, 1 << 16, 1 << 16);
      }
      std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(d.pixels.data())};
      const int pitch[1] = {v.width * 4};
      sws_scale(toRgb, frame->data, frame->linesize, 0, v.height, out, pitch);
      // BGRA bytes read as a little-endian word give 0xAARRGGBB. The top byte is forced to FF so
      // that whole words can be compared with presented pixels.
      for (auto& p : d.pixels) p |= 0xFF000000u;
      v.frames.push_back(std::move(d));
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    avcodec_send_packet(c, packet);
    av_packet_unref(packet);
    take();
  }
  // A null packet tells the decoder that the input is over, and it then hands out the frames it
  // was still holding back. Without it the end of the video could be missing.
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

// Rounds to the nearest microsecond: 14,268,499 ns gives 14,268 and 14,268,500 ns gives 14,269.
std::int64_t us(std::uint64_t ns) { return static_cast<std::int64_t>((ns + 500) / 1000); }

// Peak signal-to-noise ratio in dB over the red, green and blue bytes; the top byte is ignored. An
// error of 10 in every component gives a mean square of 100 and so about 28.1 dB. Equal pictures
// would divide by zero and return 99 instead. Both vectors must have the same length.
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
  // Esc on the main menu leads on to the closing document. The second script ends after 0.2 s, in
  // the middle of the menu's fade-in, so the run has to outlast it.
  for (const Case& c : {Case{"open menu-main\nwait 2\ntap Esc\n", true}, Case{"open menu-main\nwait 0.2\n", false}}) {
    SCOPED_TRACE(c.script);
    const Recorded r = recordTo((dir.path() / "a.mkv").string(), record::Codec::Lossless, 160, 120, c.script);
    const std::vector<Changed> changed = changedFrames(c.script);
    const std::uint64_t scriptNs = parseScript(c.script).endNs;
    if (c.issueEnds) {
      EXPECT_GT(r.durationNs, scriptNs + testing::seconds(10)) << "the closing document plays to its end";
      // Two separate runs, one recorded and one watched, must end at the same nanosecond. They
      // can, because both go by the PC's virtual clock and not by real time.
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
  // The last frame has no successor to measure against, so its stand is counted up to the end of
  // the video.
  longest = std::max(longest, us(r.durationNs) - v.frames.back().ptsUs);
  EXPECT_LE(longest, 1'000'000) << "no frame stands longer than a second";
  EXPECT_EQ(v.durationUs, us(r.durationNs));
}

TEST(RecordTest, LosslessHoldsEveryChangedFrameAtItsTimeExactlyAsPresented) {
  testing::TempDir dir;
  const std::string path = (dir.path() / "reading.mov").string();
  const Recorded r = recordTo(path, record::Codec::Lossless, 720, 540);
  const std::vector<Changed> changed = changedFrames();
  const std::vector<Changed> expected = asWritten(changed, r.durationNs);
  // Makes sure that the script really contains a still stretch; otherwise the comparison below
  // would pass without testing a single repeat.
  ASSERT_GT(expected.size(), changed.size()) << "the still document is written again";
  const Video v = decode(path);
  EXPECT_EQ(v.codec, "ffv1");
  ASSERT_EQ(v.width, 720);
  ASSERT_EQ(v.height, 540);
  // Has to stop the test on a mismatch, since the loop below uses one index for both lists.
  ASSERT_EQ(v.frames.size(), expected.size());
  EXPECT_EQ(r.frames, expected.size());
  EXPECT_EQ(v.durationUs, us(r.durationNs)) << "the video lasts as long as the reading";
  EXPECT_EQ(r.durationNs, std::max(parseScript(kScript).endNs, changed.back().atNs + record::RecordHost::kStillNs))
      << "a second after the screen stood still, the script's end at the earliest";
  record::Presenter presenter(720, 540);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(v.frames[i].ptsUs, us(expected[i].atNs));
    // The expected frame goes through the same scaling to 720 x 540 as the recording, so what is
    // compared is what was handed to the encoder, not the raw screen.
    const auto shown = presenter.present(expected[i].frame);
    ASSERT_TRUE(std::equal(shown.begin(), shown.end(), v.frames[i].pixels.begin())) << "frame " << i << " is not bit-exact";
  }
  // Text frames are 1/70.086 s apart while the view scrolls: 14,268 or 14,269 us.
  int textSteps = 0;
  // Each comparison adds 0 or 1, so this counts the steps of exactly 14,268 us. Steps rounded to
  // 14,269 are left out, which makes the count a lower bound for the frames of the scrolling.
  for (std::size_t i = 1; i < v.frames.size(); ++i) textSteps += v.frames[i].ptsUs - v.frames[i - 1].ptsUs == 14'268;
  EXPECT_GT(textSteps, 50);
}

TEST(RecordTest, H264AndAv1OpenWithTheSameFramesAndCloseToTheLosslessPictures) {
  testing::TempDir dir;
  const std::string lossless = (dir.path() / "reading.mov").string();
  recordTo(lossless, record::Codec::Lossless, 720, 540);
  // The reference is itself a decoded recording, so both sides have passed through the same
  // scaling and the same reader, and what differs is the lossy coding.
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
    const Recorded r = recordTo(path, c.codec, 720, 540, kScript, c.chroma);
    const Video v = decode(path);
    ASSERT_EQ(v.frames.size(), reference.frames.size());
    EXPECT_EQ(r.frames, reference.frames.size());
    // WebM keeps times in milliseconds, so a frame may lie up to 500 us from its true time and the
    // duration up to 1,000 us. The MP4 files must match to the microsecond.
    const bool milliseconds = std::string(c.file).ends_with(".webm");
    EXPECT_NEAR(static_cast<double>(v.durationUs), static_cast<double>(reference.durationUs), milliseconds ? 1000 : 0);
    double worst = 99;
    // Time and quality are checked on every seventh frame only; the frame counts above cover the
    // whole video.
    for (std::size_t i = 0; i < v.frames.size(); i += 7) {
      SCOPED_TRACE(i);
      EXPECT_LE(std::abs(v.frames[i].ptsUs - reference.frames[i].ptsUs), milliseconds ? 500 : 0);
      const double quality = psnr(v.frames[i].pixels, reference.frames[i].pixels);
      EXPECT_GT(quality, c.minPsnr);
      worst = std::min(worst, quality);
    }
    // Puts the worst value into the test report, so the distance to the limit can be seen even
    // when the test passes.
    RecordProperty(std::string(c.file) + " worst PSNR dB", std::to_string(worst));
  }
}

TEST(RecordTest, TheContainerFollowsTheExtensionOrSaysWhyNot) {
  struct Case {
    const char* name;
    record::Codec codec;
    const char* muxer;  // null: refused with the sentence
    const char* sentence;
  };
  // The extension alone decides, in capitals or not, and a dot in a folder name is not one:
  // dir.v/a has no extension. The codec is then checked against the container, so .mp4 takes h264
  // but not FFV1.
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
    record::Container container;
    const auto problem = record::containerFor(c.name, c.codec, container);
    if (c.muxer != nullptr) {
      // The message after << is evaluated only when the check fails, which is when problem holds a
      // text that can be dereferenced.
      EXPECT_FALSE(problem) << *problem;
      EXPECT_EQ(container.muxer, c.muxer);
      EXPECT_EQ(container.roundsToMilliseconds, std::string(c.muxer) != "mov" && std::string(c.muxer) != "mp4");
    } else {
      // value_or turns a missing refusal into an empty text, so a wrongly accepted name fails the
      // comparison.
      EXPECT_EQ(problem.value_or(""), c.sentence);
    }
  }
}

// The tour, run headless with its `where` steps: every place of the issue, in the order the
// tour's comments name them.
TEST(RecordTest, TheTourPassesThroughEveryBlockOfTheIssue) {
  std::vector<std::string> named;
  bool exited = false;
  // tourScript hands over a script and the places it should pass, and the callback answers how far
  // a full run got. Each call starts a new PC and data area and clears both results, so the checks
  // after tourScript judge the last run made.
  const std::string text = record::tourScript(demoPlaces(), [&](const std::string& script, const std::vector<std::string>& expected) {
    named.clear();
    exited = false;
    ScriptHost host(parseScript(script), {}, 0, demoPlaces());
    host.onWhere([&](std::uint64_t, const std::optional<PlaceName>& p) { named.push_back(p ? p->stem : "-"); });
    Pc pc({.currentDirectory = JUB_DEMO_DIR}, host);
    auto data = std::make_unique<DataArea>();
    try {
      runProgram(pc, *data);
    } catch (const ProgramExit& e) {
      // Only an exit with code 0 counts as the end of the issue. A stuck script is no failure
      // here: the places named up to that point still give a count to return.
      exited = e.code == 0;
    } catch (const ScriptStuck&) {
    }
    std::size_t matched = 0;
    while (matched < named.size() && matched < expected.size() && named[matched] == expected[matched]) ++matched;
    // The length of the common beginning: a, b, x against a, b, c gives 2. A place reached out of
    // order ends the count, even if the later ones agree.
    return matched;
  });
  EXPECT_TRUE(exited) << "the issue ends, with exit code 0, within the tour";
  // A set, because the tour may name a place more than once; here it matters only that each place
  // of the issue was shown, the order having been compared in the callback.
  std::set<std::string> visited(named.begin(), named.end());
  for (const Place& p : demoPlaces()) EXPECT_TRUE(visited.count(p.stem)) << "the tour never shows " << p.stem;
  EXPECT_EQ(named.back(), "99-closing") << "it ends with the closing document played by itself";
  EXPECT_NE(text.find("# 02-reviews/03-sixteen-inks: Review: Sixteen Inks\n"), std::string::npos);
}

}  // namespace
}  // namespace jub
