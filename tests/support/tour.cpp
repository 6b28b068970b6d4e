/*
 * Builds key scripts as text while counting the virtual time they take, so that probe times come
 * from the script itself. wait, tap and hold add their line and move the clock together; probes
 * are then taken from that clock in rising order. makeTour runs a tour of the demo issue and turns
 * its stops into checks, throwing when the issue cannot be read or the tour stays incomplete.
 */
#include "support/tour.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "host/reading.h"
#include "host/script/tour_run.h"
#include "program/screens/document_viewer.h"

namespace jub::testing {

namespace {
// Writes six significant digits, so a duration must fit in them for the text and the clock to
// agree: 1.5 is exact, 1.2345678 becomes 1.23457.
std::string number(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", s);
  return text;
}
std::uint64_t ns(double s) { return static_cast<std::uint64_t>(std::llround(s * 1e9)); }
}  // namespace

void ScriptBuilder::wait(double s) {
  text_ += "wait " + number(s) + "\n";
  nowNs_ += ns(s);
}

void ScriptBuilder::tap(const std::string& key) {
  text_ += "tap " + key + "\n";
  nowNs_ += 80'000'000;
}

void ScriptBuilder::hold(const std::string& key, double s) {
  text_ += "hold " + key + " " + number(s) + "\n";
  nowNs_ += ns(s);
}

void ScriptBuilder::probe(double fromNowS) {
  // Signed, so that a negative fromNowS can reach back before now; a result below zero throws
  // instead of wrapping to a huge unsigned time.
  const std::int64_t atNs = static_cast<std::int64_t>(nowNs_) + std::llround(fromNowS * 1e9);
  if (atNs < 0) throw std::logic_error("a probe before the script's start");
  probeAt(static_cast<std::uint64_t>(atNs));
}

void ScriptBuilder::probeAt(std::uint64_t atNs) {
  if (!probes_.empty() && atNs < probes_.back()) throw std::logic_error("probes asked for out of order");
  probes_.push_back(atNs);
}

// Down moves the view a text line in 0.1 s: to the viewer's last top line, and half a second more.
double holdToEnd(int lines) { return std::ceil(lastTopLineIndex(lines) + 5.0) / 10; }

Tour makeTour() {
  Reading reading(std::filesystem::path(JUB_DEMO_DIR) / "JUB.EXE");
  if (reading.problem() || reading.readPlaces()) throw std::runtime_error("the demo issue cannot be read");
  const TourRun run = runTour(reading);
  if (!run.complete) throw std::runtime_error("the tour of the demo issue did not reach its end");
  Tour tour{run.script, {}};
  for (const jub::Tour::Stop& stop : run.stops) {
    const Place& p = *stop.place;
    if (p.kind == Place::Kind::MenuScreen && stop.kind == jub::Tour::Stop::Kind::Up) {
      for (MenuId id : allMenus()) {
        // The stop's place is matched to a menu by the offset of its screen.
        if (menu(id).layout.screenOffset == p.offset) tour.checks.push_back({stop.atNs, TourCheck::Kind::Menu, id, stop.highlighted});
      }
    } else if (p.kind == Place::Kind::Document && stop.kind == jub::Tour::Stop::Kind::AtEnd) {
      tour.checks.push_back({stop.atNs, TourCheck::Kind::DocumentEnd, MenuId::MainMenu, 0, {static_cast<std::uint16_t>(p.length), p.offset}});
    } else if (p.kind == Place::Kind::Picture && stop.kind == jub::Tour::Stop::Kind::AtEnd) {
      tour.checks.push_back({stop.atNs, TourCheck::Kind::Picture, MenuId::MainMenu, 0, {}, {p.offset, p.paletteOffset}});
    }
  }
  return tour;
}

}  // namespace jub::testing
