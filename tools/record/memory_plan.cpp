#include "tools/record/memory_plan.h"

#include <algorithm>

namespace jub::record {

namespace {

constexpr std::uint64_t kBaseBytes = 64ull << 20;
constexpr std::uint64_t kDisplayFrameBytes = 720ull * 480 * 4;
constexpr std::uint64_t kTextPixels = 720ull * 400, kPicturePixels = 640ull * 480;
constexpr std::uint64_t kLaneReadingBytes = 24ull << 20;  // a reading of its own: the PC, its frames, the host
constexpr int kOtherWorkers = 4;  // the least; half the cores where there are more
constexpr int kMaxEncoderThreads = 16;  // FFV1's slices: 16
// Frames in flight a worker at the most: enough that a frame slow to code holds up none of the
// others (they are written in order).
constexpr int kMostInFlightAWorker = 8;

// The least an encoder holds (x264's: with sliced threads).
std::uint64_t encoderBytes(Codec codec, std::uint64_t pixels, Chroma chroma = Chroma::Yuv420) {
  switch (codec) {
    case Codec::Lossless: return 170 * pixels;
    case Codec::H264: return (chroma == Chroma::Yuv444 ? 175 : 90) * pixels;
    case Codec::Av1: return 230 * pixels;
  }
  return 0;
}

std::uint64_t mib(std::uint64_t bytes) { return (bytes + (1 << 20) - 1) >> 20; }

// x264 with threads frame threads, each coding a frame of its own. (4:4:4: measured on the
// demo's tour at 1440 x 1080 with 15 threads, 1006 MiB at the peak within the default 1 GiB.)
std::uint64_t x264FrameThreadsBytes(std::uint64_t pixels, Chroma chroma, int threads) {
  const bool full = chroma == Chroma::Yuv444;
  return pixels * ((full ? 155 : 80) + static_cast<std::uint64_t>(full ? 24 : 12) * static_cast<std::uint64_t>(threads));
}

// A picture in the encoder's planes.
std::uint64_t yuvBytes(std::uint64_t pixels, Chroma chroma) { return chroma == Chroma::Yuv444 ? 3 * pixels : 3 * pixels / 2; }

// Frames in flight for workers, as many as left bytes hold (perFrame each), within the bounds.
int framesInFlightFor(std::uint64_t left, std::uint64_t perFrame, int workers) {
  return static_cast<int>(std::clamp<std::uint64_t>(left / perFrame, 2, kMostInFlightAWorker * static_cast<std::uint64_t>(workers)));
}

// The plan when each worker holds perWorker bytes, the reading and the one shared encoder
// shared, and each frame in flight perFrame.
std::optional<MemoryPlan> planFor(Codec codec, std::uint64_t perWorker, std::uint64_t shared, std::uint64_t perFrame,
                                  std::uint64_t budget, int cores) {
  if (shared + perWorker + 2 * perFrame > budget) return std::nullopt;
  MemoryPlan plan;
  const int most = codec == Codec::Lossless ? std::max(1, cores - 1) : std::max(kOtherWorkers, cores / 2);
  const auto fitting = static_cast<int>((budget - shared - 2 * perFrame) / (perWorker + 2 * perFrame));
  plan.workers = std::clamp(fitting, 1, most);
  plan.encoderThreads = codec == Codec::Lossless ? std::clamp(cores / plan.workers, 1, kMaxEncoderThreads) : cores;
  const std::uint64_t left = budget - shared - static_cast<std::uint64_t>(plan.workers) * perWorker;
  plan.framesInFlight = framesInFlightFor(left, perFrame, plan.workers);
  plan.bytes = shared + static_cast<std::uint64_t>(plan.workers) * perWorker + static_cast<std::uint64_t>(plan.framesInFlight) * perFrame;
  return plan;
}

// x264 with threads frames side by side (or slices of one frame), as many presenting workers
// as fit beside it: frame threads while two workers still fit with them, else sliced threads.
std::optional<MemoryPlan> planH264(std::uint64_t pixels, Chroma chroma, std::uint64_t budget, int cores) {
  const std::uint64_t perWorker = 8 * pixels, perFrame = kDisplayFrameBytes + yuvBytes(pixels, chroma);
  const int threads = std::clamp(cores, 1, kMaxEncoderThreads);
  const int most = std::max(kOtherWorkers, cores / 2);
  const auto fits = [&](int workers, std::uint64_t encoder) {
    return kBaseBytes + encoder + static_cast<std::uint64_t>(workers) * (perWorker + 2 * perFrame) <= budget;
  };
  MemoryPlan plan;
  plan.encoderThreads = threads;
  std::uint64_t encoder = x264FrameThreadsBytes(pixels, chroma, threads);
  if (!fits(std::min(2, most), encoder)) {
    plan.slicedThreads = true;
    encoder = encoderBytes(Codec::H264, pixels, chroma);
  }
  plan.workers = most;
  while (plan.workers > 1 && !fits(plan.workers, encoder)) --plan.workers;
  if (!fits(plan.workers, encoder)) return std::nullopt;
  const std::uint64_t left = budget - kBaseBytes - encoder - static_cast<std::uint64_t>(plan.workers) * perWorker;
  plan.framesInFlight = framesInFlightFor(left, perFrame, plan.workers);
  plan.bytes = kBaseBytes + encoder + static_cast<std::uint64_t>(plan.workers) * perWorker +
               static_cast<std::uint64_t>(plan.framesInFlight) * perFrame;
  return plan;
}

// A lane's x264 with one B-frame in a row (the preset's three each hold frames in the lookahead
// and in every thread): measured for 4:2:0; 4:4:4 is counted as with three.
std::uint64_t x264LaneBytes(std::uint64_t pixels, Chroma chroma, int threads) {
  if (chroma == Chroma::Yuv444) return x264FrameThreadsBytes(pixels, chroma, threads);
  return pixels * (50 + 12 * static_cast<std::uint64_t>(threads));
}

// Lanes coding segments side by side: as many as fit (cores / 2 at the most), each with an
// x264 encoder of the threads' share of the cores, one B-frame in a row so that more lanes fit
// (measured on the demo's tour at 1440 x 1080: 4 lanes instead of 3, 12 times real time in
// place of 8, 0.4 dB more PSNR and 18 % more bytes at the same CRF); none when two do not fit.
std::optional<MemoryPlan> planLanes(std::uint64_t pixels, Chroma chroma, std::uint64_t budget, int cores) {
  const std::uint64_t coded = 2 * 10 * pixels;  // a lane's share of the packets not yet written
  for (int lanes = std::min(8, cores / 2); lanes >= 2; --lanes) {
    const int threads = std::max(2, cores / lanes);
    const std::uint64_t lane = kLaneReadingBytes + x264LaneBytes(pixels, chroma, threads) + 8 * pixels + yuvBytes(pixels, chroma) + coded;
    const std::uint64_t bytes = kBaseBytes + kLaneReadingBytes + static_cast<std::uint64_t>(lanes) * lane;
    if (bytes > budget) continue;
    MemoryPlan plan;
    plan.workers = 0;
    plan.lanes = lanes;
    plan.encoderThreads = threads;
    plan.codedBytes = static_cast<std::uint64_t>(lanes) * coded;
    plan.bFrames = codecRow(Codec::H264).segmentBFrames;
    plan.bytes = bytes;
    return plan;
  }
  return std::nullopt;
}

// FFV1: as many encoders as fit, and twice as many presenting workers (the cores less one at
// the most), who share them: while some present a frame, the others' frames are coded.
std::optional<MemoryPlan> planLossless(std::uint64_t pixels, std::uint64_t budget, int cores) {
  const std::uint64_t perEncoder = encoderBytes(Codec::Lossless, pixels), perWorker = 12 * pixels;
  const std::uint64_t perFrame = kDisplayFrameBytes + 4 * pixels;
  for (int encoders = std::max(1, cores - 1); encoders >= 1; --encoders) {
    const int workers = std::clamp(2 * encoders, 1, std::max(1, cores - 1));
    const std::uint64_t held = kBaseBytes + static_cast<std::uint64_t>(encoders) * perEncoder + static_cast<std::uint64_t>(workers) * perWorker;
    if (held + 2 * perFrame > budget) continue;
    MemoryPlan plan;
    plan.workers = workers;
    plan.encoders = workers > encoders ? encoders : 0;
    plan.encoderThreads = std::clamp(cores / encoders, 1, kMaxEncoderThreads);
    plan.framesInFlight = framesInFlightFor(budget - held, perFrame, workers);
    plan.bytes = held + static_cast<std::uint64_t>(plan.framesInFlight) * perFrame;
    return plan;
  }
  return std::nullopt;
}

}  // namespace

std::optional<MemoryPlan> planMemory(Codec codec, int width, int height, std::uint64_t budget, int cores, const VideoOptions& options) {
  const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  if (codec == Codec::Lossless) return planLossless(pixels, budget, cores);
  if (codecRow(codec).inSegments && options.cfrRate == 0) {
    if (auto lanes = planLanes(pixels, options.chroma, budget, cores)) return lanes;
  }
  if (codec == Codec::H264) return planH264(pixels, options.chroma, budget, cores);
  // AV1: the one encoder beside presenting workers.
  return planFor(codec, 8 * pixels, kBaseBytes + encoderBytes(codec, pixels), kDisplayFrameBytes + 4 * pixels, budget, cores);
}

std::optional<MemoryPlan> planMasterMemory(std::uint64_t budget, int cores) {
  // Each worker: an FFV1 encoder and its input for either size; a frame in flight: the display's
  // frame and its coded result (at most the frame).
  // (The range coder with the larger contexts: 200 bytes a pixel, as measured over the tour.)
  const std::uint64_t pixels = kTextPixels + kPicturePixels;
  return planFor(Codec::Lossless, (200 + 4) * pixels, kBaseBytes, 2 * kDisplayFrameBytes, budget, cores);
}

std::string doesNotFit(Codec codec, int width, int height, std::uint64_t budget, int cores, const VideoOptions& options) {
  const Chroma chroma = options.chroma;
  std::string largest = "none";
  for (int w = width - (width % 8); w >= 64; w -= 8) {
    const int h = w * 3 / 4;
    if (h <= height && planMemory(codec, w, h, budget, cores, options)) {
      largest = std::to_string(w) + "x" + std::to_string(h);
      break;
    }
  }
  const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  const std::uint64_t needs = kBaseBytes + encoderBytes(codec, pixels, chroma) + 8 * pixels + 2 * (kDisplayFrameBytes + 4 * pixels);
  return std::to_string(width) + "x" + std::to_string(height) + " " + std::string(codecRow(codec).name) +
         " video needs about " + std::to_string(mib(needs)) + " MiB, more than the " + std::to_string(mib(budget)) +
         " MiB allowed (--memory MIB raises it); " + largest + " is the largest 4:3 size that fits";
}

}  // namespace jub::record
