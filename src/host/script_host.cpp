#include "host/script_host.h"

#include "formats/png.h"
#include "platform/pc.h"

namespace jub {

ScriptHost::ScriptHost(Script script, std::filesystem::path shotFolder, std::uint64_t runLimitNs)
    : script_(std::move(script)), shotFolder_(std::move(shotFolder)), runLimitNs_(runLimitNs) {}

void ScriptHost::attach(Pc& pc) {
  for (const ScriptKeyEvent& e : script_.keys) pc.keyEvent(e.atNs, e.key, e.pressed);
}

void ScriptHost::atRetrace(Pc& pc) {
  const std::uint64_t t = pc.lastRetraceNs();
  // This frame stays on screen until the next retrace: every shot due before then shows it.
  while (nextShot_ < script_.shots.size() && script_.shots[nextShot_].atNs < t + pc.frameNs()) {
    const ScriptShot& shot = script_.shots[nextShot_++];
    // A shot written to a file is not kept: a long script would hold every frame otherwise.
    const bool written = !shotFolder_.empty() && !shot.file.empty();
    if (written) writePng(pc.frame(), shotFolder_ / shot.file);
    taken_.push_back({shot.atNs, shot.file, written ? Frame{} : pc.frame()});
    if (onShot_) onShot_(taken_.back());
  }
  if (t > script_.endNs + runLimitNs_) {
    throw ScriptStuck("the program still runs " + std::to_string(runLimitNs_ / 1'000'000'000) +
                      " s after the script ended");
  }
}

}  // namespace jub
