// One screen run on the emulated PC against the demo issue: the PC is put into text mode and
// the text colours are captured, as the program does at its start; then a test fills the
// screen's input fields and calls it while the script's keys arrive. A script built with
// ScriptBuilder brings its probes; a script written out has none.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "program/data_area.h"
#include "program/display/fader.h"
#include "program/display/timing.h"
#include "program/program.h"
#include "platform/pc.h"
#include "support/probe_host.h"
#include "support/tour.h"

namespace jub::testing {

struct ScreenRun {
  explicit ScreenRun(const ScriptBuilder& script, unsigned granularityKb = 64)
      : ScreenRun(script.text(), script.probes(), granularityKb) {}
  explicit ScreenRun(const std::string& script, unsigned granularityKb = 64) : ScreenRun(script, {}, granularityKb) {}

  const Probe& probe(std::size_t i) const { return host.probes().at(i); }

  ProbeHost host;
  Pc pc;
  std::unique_ptr<DataArea> data;

 private:
  ScreenRun(const std::string& script, std::vector<std::uint64_t> probeTimes, unsigned granularityKb)
      : host(parseScript(script), std::move(probeTimes)),
        pc({.currentDirectory = JUB_DEMO_DIR, .windowGranularityKb = granularityKb}, host),
        data(std::make_unique<DataArea>()) {
    host.watch(pc);
    startProgram(pc, *data);
  }
};

// Register writes made through the CRTC index and data ports, in order.
struct CrtcWrite {
  std::uint64_t atNs;
  std::uint8_t index;
  std::uint8_t value;
};
std::vector<CrtcWrite> crtcWrites(const std::vector<PortAccess>& trace);

}  // namespace jub::testing
