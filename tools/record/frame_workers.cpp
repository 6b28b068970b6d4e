/*
 * Passes frames through a queue to worker threads and files each outcome in a map under its
 * frame's number, so results finished in any order can be taken in sequence. Repeats draw on the
 * same count but go straight into the map. One mutex guards queue, spare frames and results; the
 * work itself runs outside it.
 */
#include "tools/record/frame_workers.h"

#include <chrono>
#include <exception>

namespace jub::record {

FrameWorkers::FrameWorkers(int count, std::function<Work()> makeWork) {
  // makeWork runs inside the new thread, so each worker builds and keeps its own state.
  for (int i = 0; i < count; ++i) threads_.emplace_back([this, makeWork] { run(makeWork()); });
}

FrameWorkers::~FrameWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  jobReady_.notify_all();
  for (std::thread& t : threads_) t.join();
}

std::uint64_t FrameWorkers::submit(std::size_t track, const Frame& frame) {
  {
    std::lock_guard lock(mutex_);
    Job job{submitted_, track, {}};
    if (!spare_.empty()) {
      job.frame = std::move(spare_.back());
      spare_.pop_back();
    }
    job.frame.width = frame.width, job.frame.height = frame.height, job.frame.order = frame.order, job.frame.serial = frame.serial;
    // assign reuses the spare frame's capacity when it is large enough.
    job.frame.pixels.assign(frame.pixels.begin(), frame.pixels.end());
    jobs_.push_back(std::move(job));
  }
  jobReady_.notify_one();
  return submitted_++;
}

std::uint64_t FrameWorkers::submitRepeat() {
  std::lock_guard lock(mutex_);
  results_[submitted_].repeat = true;  // nothing to present: the frame before, once more
  return submitted_++;
}

std::optional<FrameResult> FrameWorkers::take(std::uint64_t seq, bool wait, double& waited) {
  std::unique_lock lock(mutex_);
  if (wait && results_.count(seq) == 0) {
    const auto from = std::chrono::steady_clock::now();
    resultReady_.wait(lock, [&] { return results_.count(seq) != 0; });
    waited += std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  }
  const auto it = results_.find(seq);
  if (it == results_.end()) return std::nullopt;
  FrameResult result = std::move(it->second);
  // A number yields its result once; waiting for it again would never end.
  results_.erase(it);
  return result;
}

void FrameWorkers::run(const Work& work) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      jobReady_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      // Stopping comes before queued jobs: those still waiting are dropped without a result.
      if (stopping_) break;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    FrameResult result;
    try {
      result = work(job.track, job.frame);
    } catch (const std::exception& e) {
      // The failure reaches the caller as text in the result, and the worker carries on.
      result.error = e.what();
    }
    result.track = job.track;
    {
      std::lock_guard lock(mutex_);
      results_[job.seq] = std::move(result);
      spare_.push_back(std::move(job.frame));
    }
    resultReady_.notify_all();
  }
}

}  // namespace jub::record
