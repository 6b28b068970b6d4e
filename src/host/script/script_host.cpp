/*
 * Plays a script against the PC's retraces. Key events are all handed to the view when the reading
 * begins; places and shots are served at the retraces through two cursors that only move forward,
 * which needs the script's lists in time order. Script times are offset by startNs_, which begin
 * sets before the first step is served.
 */
#include "host/script/script_host.h"

#include "formats/png.h"
#include "platform/errors.h"
#include "platform/host_view.h"

namespace jub {

ScriptHost::ScriptHost(Script script, std::filesystem::path shotFolder, std::uint64_t runLimitNs, std::vector<Place> places)
    : script_(std::move(script)), shotFolder_(std::move(shotFolder)), runLimitNs_(runLimitNs), places_(std::move(places)) {
  if (script_.open.empty()) return;
  auto walk = walkToNamed(places_, script_.open);
  if (!walk) throw ProgrammingError("the script opens " + script_.open + ", which is no place of the issue");
  walkTo(std::move(walk));
}

void ScriptHost::begin(HostView& view) {
  startNs_ = walk() != nullptr ? view.lastRetraceNs() : 0;
  for (const ScriptKeyEvent& e : script_.keys) view.keyEvent(startNs_ + e.atNs, e.key, e.pressed);
}

void ScriptHost::atRetrace(HostView& view) {
  if (walking(view)) return;
  const std::uint64_t t = view.lastRetraceNs();
  // This frame stays on screen until the next retrace: every step due before then sees it.
  const auto due = [&](std::uint64_t atNs) { return startNs_ + atNs < t + view.frameNs(); };
  // Several steps may fall within one frame. With a 20 ms frame at t = 100 ms and no walk, steps
  // at 100 and 119 ms are served now, one at 120 ms at the next retrace.
  while (nextWhere_ < script_.wheres.size() && due(script_.wheres[nextWhere_])) {
    // Reported on the PC's clock: after a walk that arrived at 30 s, a step at 2 s gives 32 s.
    const std::uint64_t at = startNs_ + script_.wheres[nextWhere_++];
    const auto place = tracker_.at(view);
    if (onWhere_) onWhere_(at, place);
  }
  while (nextShot_ < script_.shots.size() && due(script_.shots[nextShot_].atNs)) {
    const ScriptShot& shot = script_.shots[nextShot_++];
    // A shot written to a file is not kept: a long script would hold every frame otherwise.
    const bool written = !shotFolder_.empty() && !shot.file.empty();
    if (written) writePng(view.frame(), shotFolder_ / shot.file);
    taken_.push_back({startNs_ + shot.atNs, shot.file, written ? Frame{} : view.frame()});
    if (onShot_) onShot_(taken_.back());
  }
  if (t > startNs_ + script_.endNs + runLimitNs_) {
    throw ScriptStuck("the program still runs " + std::to_string(runLimitNs_ / 1'000'000'000) +
                      " s after the script ended");
  }
}

}  // namespace jub
