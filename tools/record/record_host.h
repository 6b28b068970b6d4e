// The script host of a recording: the script's steps as `jubtool play` runs them (open,
// shots and where included), and every frame the emulated display finishes that differs from
// the one before handed to the video at its virtual time, counted from the script's start (a
// walk to an opened place is not recorded). It stops the run when the script is over
// (ScriptStuck, as a run limit of 0) or when asked to by a signal (Interrupted), and shows
// its progress on standard error when that is a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>

#include "host/script/script_host.h"
#include "tools/record/video_file.h"

namespace jub::record {

class Interrupted : public std::runtime_error {
 public:
  explicit Interrupted(int bySignal) : std::runtime_error("interrupted"), signal(bySignal) {}
  int signal;
};

class RecordHost : public ScriptHost {
 public:
  RecordHost(Script script, std::vector<Place> places, VideoFile& video, bool progress);

  void atRetrace(HostView& view) override;
  // The moment the video began (the script's start) in virtual time.
  std::uint64_t videoStartNs() const { return scriptStartNs(); }

 private:
  void showProgress(const HostView& view);

  VideoFile& video_;
  std::uint64_t scriptNs_;
  bool progress_;
  Frame shown_;
  std::chrono::steady_clock::time_point wallStart_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point nextProgress_{};
};

}  // namespace jub::record
