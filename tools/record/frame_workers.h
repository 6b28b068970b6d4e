// A pool of worker threads that present the reading's frames (and, for FFV1, code them) side
// by side, while the caller's thread runs the reading and takes the results back in the order
// the frames came: each frame has a number, and its result waits under that number until
// taken. A repeat has a number too and no work. A frame's pixels are used again for later
// frames, so that the pool needs no fresh pages for every frame.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/frame.h"
#include "tools/record/encoding.h"

namespace jub::record {

// What a worker made of a frame.
struct FrameResult {
  Packet packet;    // FFV1: the frame coded
  Picture picture;  // others: the frame in the encoder's pixels
  std::string error;
  std::size_t track = 0;  // the stream it goes to
  bool black = false;     // a master's frame that is all black
  bool repeat = false;    // the frame before, again
};

class FrameWorkers {
 public:
  // The work one worker does on a frame of a track, with state of its own.
  using Work = std::function<FrameResult(std::size_t track, const Frame& frame)>;
  // count workers, each with the work makeWork gives it on its own thread.
  FrameWorkers(int count, std::function<Work()> makeWork);
  ~FrameWorkers();
  FrameWorkers(const FrameWorkers&) = delete;
  FrameWorkers& operator=(const FrameWorkers&) = delete;

  // The next frame, for track; its number.
  std::uint64_t submit(std::size_t track, const Frame& frame);
  // The next number, a repeat of the frame before.
  std::uint64_t submitRepeat();
  std::uint64_t submitted() const { return submitted_; }
  // The result of frame number seq, once it is in (wait: until it is); nothing when it is not.
  // Adds the seconds spent waiting to waited.
  std::optional<FrameResult> take(std::uint64_t seq, bool wait, double& waited);

 private:
  struct Job {
    std::uint64_t seq = 0;
    std::size_t track = 0;
    Frame frame;
  };
  void run(const Work& work);

  std::mutex mutex_;
  std::condition_variable jobReady_, resultReady_;
  std::deque<Job> jobs_;
  std::vector<Frame> spare_;  // frames presented, their pixels to be used again
  std::map<std::uint64_t, FrameResult> results_;
  std::uint64_t submitted_ = 0;  // the caller's thread alone
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace jub::record
