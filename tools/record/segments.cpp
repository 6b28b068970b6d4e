#include "tools/record/segments.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "tools/interrupts.h"
#include "tools/record/memory_plan.h"
#include "tools/record/recording.h"

namespace jub::record {

namespace {

struct LaneDone {};  // a lane has no segment left to take, or the recording stops

// The segments, what the lanes have coded and the writer has written, and the first failure.
class Segments {
 public:
  Segments(std::vector<std::uint64_t> starts, std::uint64_t durationNs, int lanes, std::uint64_t mostCoded)
      : starts_(std::move(starts)), durationNs_(durationNs), ahead_(4 * static_cast<std::size_t>(lanes)), mostCoded_(mostCoded) {}

  std::size_t count() const { return starts_.size(); }
  std::uint64_t start(std::size_t i) const { return starts_[i]; }
  std::uint64_t end(std::size_t i) const { return i + 1 < starts_.size() ? starts_[i + 1] : durationNs_; }

  // The next segment for a lane, once it is no further ahead of the writer than allowed; none
  // when all are taken or the recording stops.
  std::optional<std::size_t> take() {
    std::unique_lock lock(mutex_);
    if (stopping_ || next_ >= starts_.size()) return std::nullopt;
    const std::size_t i = next_++;
    changed_.wait(lock, [&] { return stopping_ || i < written_ + ahead_; });
    if (stopping_) return std::nullopt;
    return i;
  }
  // Packets of segment i, in order (last: its final ones); a segment ahead of the one being
  // written waits while the packets coded ahead are at the most.
  void coded(std::size_t i, CodedSegment piece, bool last) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopping_ || i == written_ || codedBytes_ <= mostCoded_; });
    Coded& c = coded_[i];
    for (CodedSegment::Unit& unit : piece.units) {
      codedBytes_ += unit.data.size();
      c.segment.units.push_back(std::move(unit));
    }
    c.done = last;
    changed_.notify_all();
  }
  // The writer: the packets of segment i coded since the last call (after waiting a while for
  // some), and whether they are its last; nothing when stopping.
  std::optional<CodedSegment> codedPart(std::size_t i, std::chrono::milliseconds wait, bool& last) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, wait, [&] { return stopping_ || (coded_.count(i) != 0 && (coded_[i].done || !coded_[i].segment.units.empty())); });
    if (stopping_) return std::nullopt;
    const auto it = coded_.find(i);
    if (it == coded_.end()) return CodedSegment{};
    last = it->second.done;
    CodedSegment part = std::exchange(it->second.segment, {});
    for (const CodedSegment::Unit& unit : part.units) codedBytes_ -= unit.data.size();
    if (last) coded_.erase(it);
    changed_.notify_all();
    return part;
  }
  void written() {
    std::lock_guard lock(mutex_);
    ++written_;
    changed_.notify_all();
  }
  void fail(std::exception_ptr error) {
    std::lock_guard lock(mutex_);
    if (!error_) error_ = error;
    stopping_ = true;
    changed_.notify_all();
  }
  bool stopping() {
    std::lock_guard lock(mutex_);
    return stopping_;
  }
  std::exception_ptr error() {
    std::lock_guard lock(mutex_);
    return error_;
  }

 private:
  const std::vector<std::uint64_t> starts_;
  const std::uint64_t durationNs_;
  const std::size_t ahead_;
  const std::uint64_t mostCoded_;
  std::uint64_t codedBytes_ = 0;  // coded and not yet written
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0, written_ = 0;
  struct Coded {
    CodedSegment segment;  // not yet written
    bool done = false;
  };
  std::map<std::size_t, Coded> coded_;
  std::exception_ptr error_;
  bool stopping_ = false;
};

// One lane's frames: those within the segment it codes go to that segment's encoder.
class Lane : public FrameSink {
 public:
  Lane(Segments& segments, const VideoFile& video) : segments_(segments), video_(video) { takeNext(); }

  void add(const Frame& frame, std::uint64_t atNs) override {
    reach(atNs);
    if (atNs < segments_.start(index_)) return;
    encoder_->add(frame, atNs);
    // The packets go on as they come: a long segment is not held whole.
    if (++sinceHanded_ >= kHandEvery) segments_.coded(index_, encoder_->take(), false), sinceHanded_ = 0;
  }
  void repeat(std::uint64_t atNs) override {
    reach(atNs);
    if (atNs >= segments_.start(index_)) encoder_->repeat(atNs);
  }
  // The reading ended at endNs, the end of the last segment.
  void close(std::uint64_t endNs) {
    if (endNs != segments_.end(index_) || index_ + 1 != segments_.count()) {
      throw VideoError("the reading ran otherwise than it did the first time");
    }
    segments_.coded(index_, encoder_->finish(endNs), true);
  }

 private:
  // The segments before atNs are done: each is handed on and the next one taken.
  void reach(std::uint64_t atNs) {
    if (segments_.stopping()) throw LaneDone{};
    while (atNs >= segments_.end(index_)) {
      segments_.coded(index_, encoder_->finish(segments_.end(index_)), true);
      takeNext();
    }
  }
  void takeNext() {
    encoder_.reset();
    const std::optional<std::size_t> i = segments_.take();
    if (!i) throw LaneDone{};
    index_ = *i;
    encoder_ = video_.segmentEncoder();
  }

  static constexpr int kHandEvery = 32;  // frames

  Segments& segments_;
  const VideoFile& video_;
  std::size_t index_ = 0;
  int sinceHanded_ = 0;
  std::unique_ptr<SegmentEncoder> encoder_;
};

}  // namespace

void recordInSegments(const Reading& reading, const Script& script, VideoFile& video, std::vector<std::uint64_t> cuts,
                      std::uint64_t durationNs, bool progress, const std::function<void(RecordHost&)>& prepare) {
  const int lanes = video.plan().lanes;
  cuts.insert(cuts.begin(), 0);
  Segments segments(std::move(cuts), durationNs, lanes, video.plan().codedBytes);
  std::vector<std::thread> threads;
  const auto guarded = [&segments](auto body) {
    return [&segments, body] {
      try {
        body();
      } catch (const LaneDone&) {
      } catch (...) {
        segments.fail(std::current_exception());
      }
    };
  };
  // The script's shots and `where` steps, once.
  threads.emplace_back(guarded([&] {
    RecordHost host(script, reading.places(), nullptr, false, 0, true);
    if (prepare) prepare(host);
    runToEnd(reading, host);
  }));
  for (int i = 0; i < lanes; ++i) {
    threads.emplace_back(guarded([&] {
      Lane lane(segments, video);
      RecordHost host(script, reading.places(), &lane, false, 0, false);
      lane.close(runToEnd(reading, host));
    }));
  }
  const auto wallStart = std::chrono::steady_clock::now();
  auto nextProgress = wallStart;
  try {
    for (std::size_t i = 0; i < segments.count() && !segments.stopping(); ++i) {
      bool last = false;
      while (!last && !segments.stopping()) {
        std::optional<CodedSegment> part = segments.codedPart(i, std::chrono::milliseconds(250), last);
        if (!part) break;
        video.appendSegment(std::move(*part));
        throwIfInterrupted();
        if (progress && std::chrono::steady_clock::now() >= nextProgress) {
          nextProgress = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
          const double done = static_cast<double>(segments.start(i)) / 1e9;
          const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
          std::fprintf(stderr, "\rrecord: %.1f of %.1f s, segment %zu of %zu (%d coded side by side), %.1f times real time ", done,
                       static_cast<double>(durationNs) / 1e9, i + 1, segments.count(), lanes, wall > 0 ? done / wall : 0.0);
        }
      }
      if (!last) break;
      segments.written();
    }
  } catch (...) {
    segments.fail(std::current_exception());
  }
  for (std::thread& t : threads) t.join();
  if (std::exception_ptr error = segments.error()) std::rethrow_exception(error);
}

}  // namespace jub::record
