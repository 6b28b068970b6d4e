// The parts of `jubtool record` on one core, on the demo issue's own screens: presenting a text
// frame (the introduction under the status bar) and the title picture at 1440 x 1080, and
// coding a presented text frame with FFV1 as the recorder sets it up. The share of each in a
// recording is their time per frame against the emulation's (bench/record_tour.sh).
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <algorithm>

#include "container/catalogue.h"
#include "platform/renderer.h"
#include "program/screens/document_viewer.h"
#include "tools/demo/demo_issue.h"
#include "tools/record/presenter.h"

namespace {

using namespace jub;

struct Screens {
  Frame text, picture;
  Screens() {
    const auto issue = demo::makeDemoIssue();
    std::vector<std::uint8_t> memory(32 * 1024);
    std::copy(kStatusBarTemplate.begin(), kStatusBarTemplate.end(), memory.begin());
    std::copy_n(issue.begin() + kIntroductionDocument.documentOffset, kIntroductionDocument.documentLength, memory.begin() + 160);
    text.width = 720;
    text.height = 400;
    text.pixels.resize(720 * 400);
    VgaDac dac;
    dac.loadTextColours(0, false);
    dac.beginFrame();
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 720; ++x) {
        const int row = y / 16 + (y >= 384 ? 0 : 1);
        const std::uint8_t attr = memory[static_cast<std::size_t>(row) * 160 + (x / 9) * 2 + 1];
        const int c = ((x + y) % 9 < 4) ? attr & 0x0F : attr >> 4;
        const auto* e = &dac.entries()[static_cast<std::size_t>(c) * 3];
        text.pixels[static_cast<std::size_t>(y) * 720 + x] = rgbFromDac(e[0], e[1], e[2]);
      }
    }
    picture.width = 640;
    picture.height = 480;
    picture.pixels.resize(640 * 480);
    const std::uint8_t* palette = issue.data() + kTitlePicture.paletteOffset;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
      const std::uint8_t* e = palette + issue[kTitlePicture.pixelOffset + i] * 3;
      picture.pixels[i] = rgbFromDac(e[0], e[1], e[2]);
    }
  }
};
const Screens& screens() {
  static const Screens s;
  return s;
}

void BM_PresentText(benchmark::State& state) {
  record::Presenter presenter(1440, 1080);
  for (auto _ : state) benchmark::DoNotOptimize(presenter.present(screens().text).data());
}
BENCHMARK(BM_PresentText)->Unit(benchmark::kMillisecond);

void BM_PresentPicture(benchmark::State& state) {
  record::Presenter presenter(1440, 1080);
  for (auto _ : state) benchmark::DoNotOptimize(presenter.present(screens().picture).data());
}
BENCHMARK(BM_PresentPicture)->Unit(benchmark::kMillisecond);

// FFV1 version 1 on one presented text frame: state.range(0) the coder (0 Golomb-Rice, 1 range),
// range(1) the context model.
void BM_Ffv1Frame(benchmark::State& state) {
  record::Presenter presenter(1440, 1080);
  const auto image = presenter.present(screens().text);
  const AVCodec* codec = avcodec_find_encoder_by_name("ffv1");
  AVCodecContext* c = avcodec_alloc_context3(codec);
  c->width = 1440;
  c->height = 1080;
  c->time_base = {1, 1000000};
  c->pix_fmt = AV_PIX_FMT_BGR0;
  c->level = 1;
  c->gop_size = 1;
  c->thread_count = 1;
  av_opt_set_int(c->priv_data, "coder", state.range(0), 0);
  av_opt_set_int(c->priv_data, "context", state.range(1), 0);
  avcodec_open2(c, codec, nullptr);
  AVFrame* f = av_frame_alloc();
  f->format = c->pix_fmt;
  f->width = 1440;
  f->height = 1080;
  av_frame_get_buffer(f, 0);
  av_image_copy_plane(f->data[0], f->linesize[0], reinterpret_cast<const std::uint8_t*>(image.data()), 1440 * 4, 1440 * 4, 1080);
  AVPacket* p = av_packet_alloc();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    f->pts = 0;
    avcodec_send_frame(c, f);
    avcodec_receive_packet(c, p);
    bytes = p->size;
    av_packet_unref(p);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  av_packet_free(&p);
  av_frame_free(&f);
  avcodec_free_context(&c);
}
BENCHMARK(BM_Ffv1Frame)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
