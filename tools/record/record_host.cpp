#include "tools/record/record_host.h"

#include <cstdio>

#include "host/new_frame.h"
#include "platform/host_view.h"
#include "tools/interrupts.h"

namespace jub::record {

RecordHost::RecordHost(Script script, std::vector<Place> places, VideoFile& video, bool progress)
    : ScriptHost(script, ".", 0, std::move(places)),
      video_(video),
      scriptNs_(script.endNs),
      progress_(progress) {}

void RecordHost::atRetrace(HostView& view) {
  if (interruptSignal() != 0) throw Interrupted(interruptSignal());
  ScriptHost::atRetrace(view);
  if (walk() != nullptr && !walk()->arrived()) return;
  if (takeNewFrame(view, shown_)) video_.add(shown_, view.lastRetraceNs() - videoStartNs());
  if (progress_) showProgress(view);
}

void RecordHost::showProgress(const HostView& view) {
  const auto now = std::chrono::steady_clock::now();
  if (now < nextProgress_) return;
  nextProgress_ = now + std::chrono::milliseconds(250);
  const double recorded = static_cast<double>(view.lastRetraceNs() - videoStartNs()) / 1e9;
  const double wall = std::chrono::duration<double>(now - wallStart_).count();
  std::fprintf(stderr, "\rrecord: %.1f s of at most %.1f s, %llu frames, %.1f times real time ", recorded,
               static_cast<double>(scriptNs_) / 1e9, static_cast<unsigned long long>(video_.frames()),
               wall > 0 ? recorded / wall : 0.0);
}

}  // namespace jub::record
