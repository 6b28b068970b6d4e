// The script host of a recording: the script's steps as `jubtool play` runs them (open,
// shots and where included), and every frame the emulated display finishes that differs from
// the one before handed to the video at its virtual time, counted from the script's start (a
// walk to an opened place is not recorded). After the script's last step the program runs on,
// as under `jubtool play`, until the issue ends; a screen that stands still for kStillNs once
// the script is over ends the video there (StillAfterScript; endNs says where), and so does
// play's limit, kAfterScriptNs. A black screen is a pause between two screens, not one to end
// on: it does not count as still.
//   The video starts at 0, black until the first frame (as the display stands before it), and a
// still screen is written again every kRepeatNs, so that a player seeking into it, a trimmer
// or a thumbnail finds the frame on screen, and no frame lasts longer than a container's
// 32-bit durations hold. A signal stops the run (Interrupted). Its progress goes to
// standard error when that is a terminal.
//   What the run says of the video (its chapters, sizes and cuts) is the OutlineObserver's.
// Without a video the host runs the reading alone and says what the video will hold (its
// frames, chapters and length): the containers want the chapters before the first frame.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "host/script/script_host.h"
#include "places/place_tracker.h"
#include "tools/interrupts.h"
#include "tools/record/outline.h"
#include "tools/record/video_file.h"

namespace jub::record {

// The script is over and the screen has stood still since.
struct StillAfterScript {};

class RecordHost : public ScriptHost {
 public:
  static constexpr std::uint64_t kStillNs = 1'000'000'000;
  static constexpr std::uint64_t kAfterScriptNs = kRunOnLimitNs;  // as play's limit
  static constexpr std::uint64_t kRepeatNs = 1'000'000'000;

  // video: where the frames go, or nothing (the outline alone: its shots are not written);
  // expectedNs: the video's length as the outline found it, for the progress line (0: not known).
  // shots: the script's shots are written (by default where frames go somewhere).
  RecordHost(Script script, std::vector<Place> places, FrameSink* video, bool progress, std::uint64_t expectedNs = 0,
             std::optional<bool> shots = {});

  void atRetrace(HostView& view) override;
  // The moment the video began (the script's start) in virtual time.
  std::uint64_t videoStartNs() const { return scriptStartNs(); }
  // Where the video ends when the run stopped without the issue ending (StillAfterScript, or
  // ScriptStuck at the limit): a second after the last change, the script's end at the earliest.
  std::uint64_t endNs() const;
  // Writes the repeats of the frame on screen due before endNs (from the video's start), the
  // last step before the video is finished there.
  void repeatUntil(std::uint64_t endNs);
  // The frames handed on (repeats included) and the chapters so far, at the video's times;
  // the display's sizes in the order they were first shown.
  std::uint64_t frames() const { return frames_; }
  const std::vector<Chapter>& chapters() const { return outline_.chapters(); }
  const std::vector<FrameSize>& sizes() const { return outline_.sizes(); }
  const std::vector<std::uint64_t>& cuts() const { return outline_.cuts(); }

 private:
  void showProgress(const HostView& view);

  FrameSink* video_;
  std::uint64_t scriptNs_;
  bool progress_;
  std::uint64_t expectedNs_;
  PlaceTracker tracker_;
  OutlineObserver outline_;
  std::uint64_t frames_ = 0;
  Frame shown_;
  std::uint64_t lastChangeNs_ = 0;  // virtual time of the last frame that differed
  std::uint64_t lastWrittenNs_ = 0;  // the video's time of the last frame written, a repeat included
  bool started_ = false;            // a frame has been written
  bool black_ = true;               // the frame on screen is all black
  std::chrono::steady_clock::time_point wallStart_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point nextProgress_{};
};

}  // namespace jub::record
