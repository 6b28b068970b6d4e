// How a recording stays within a memory budget: what each part of it holds resident, as
// measured on this machine's FFmpeg at 1440 x 1080, scaled by the picture's size:
//   the reader, the libraries and the muxer    a base of 64 MiB;
//   a presenting worker                         two images of the output size (8 bytes a pixel);
//   a frame in flight                           the display's frame (1.2 MB at the most) and its
//                                               coded result (at most the output image);
//   an FFV1 encoder                             170 bytes a pixel (each worker codes frames of
//                                               its own: FFV1 frames stand alone);
//   the one x264 encoder                        4:2:0: 80 bytes a pixel and 12 for each thread,
//                                               4:4:4: 155 and 24 (each thread codes a frame of
//                                               its own); where that does not fit, its threads
//                                               code slices of one frame: 4:2:0 90 bytes a pixel,
//                                               4:4:4 175, whatever the threads;
//   h264 in segments                            lanes, each a reading of its own (24 MiB), an
//                                               x264 encoder (with the threads' share of the
//                                               cores, two at the least, and one B-frame in a
//                                               row: 4:2:0 50 bytes a pixel and 12 for each
//                                               thread, 4:4:4 as above), a presenting worker,
//                                               its picture and the packets not yet written (20
//                                               bytes a pixel); one more reading for the script's
//                                               shots; as many lanes as fit, two at the least,
//                                               else one encoder as above;
//   the one SVT-AV1 encoder (4 threads)         230 bytes a pixel;
//   a master's worker                           an FFV1 encoder (range coder, larger contexts)
//                                               for either display size: 200 bytes a pixel.
// FFV1 gets as many encoders as fit (each its slices on a share of the cores) and twice as many
// presenting workers (12 bytes a pixel each: the images and FFV1's input), who share them: its
// encoder zeroes a buffer for the largest frame it could code (148 bytes a pixel) and so bounds
// how many fit. The others get presenting workers for half the cores (four at the least).
// Frames in flight are as many as the rest of the budget holds, eight a worker at the most and
// two at the least. A size that does not fit is refused up front.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/record/video_file.h"

namespace jub::record {

inline constexpr std::uint64_t kDefaultMemoryBytes = 1024ull << 20;

struct MemoryPlan {
  int workers = 1;          // presenting (and, for FFV1, coding) side by side
  int encoderThreads = 1;   // threads inside each encoder
  int encoders = 0;         // FFV1: encoders the workers share, fewer than they (0: one each)
  bool slicedThreads = false;  // x264's threads each code a slice of one frame (not frames side by side)
  int lanes = 0;              // h264: encoders coding segments side by side, encoderThreads each (0: one)
  std::uint64_t codedBytes = 0;  // h264 in segments: the packets coded ahead of those being written, at the most
  int bFrames = -1;           // h264: B-frames in a row at the most (-1: the preset's)
  int framesInFlight = 2;
  std::uint64_t bytes = 0;  // what the plan holds resident, at the most
};

// The plan for codec at width x height within budget bytes, on cores; nothing when even one
// worker and two frames in flight do not fit.
// (options: h264's chroma, and whether it is coded in segments: at the frames' own times.)
std::optional<MemoryPlan> planMemory(Codec codec, int width, int height, std::uint64_t budget, int cores,
                                     const VideoOptions& options = {});

// The plan for a master (lossless, each frame at the display's own size: 720 x 400 or 640 x 480).
std::optional<MemoryPlan> planMasterMemory(std::uint64_t budget, int cores);

// One sentence for a size that does not fit: what it needs and the largest 4:3 size that does.
std::string doesNotFit(Codec codec, int width, int height, std::uint64_t budget, int cores, const VideoOptions& options = {});

}  // namespace jub::record
