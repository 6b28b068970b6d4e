// The web port's exports: every entry point the page calls (web/reader.js alone calls them),
// with typed results: numbers, and pointers to structs of 32-bit words whose layout the page
// reads in one place. The page hands the module the issue file in the folder /issue of its file
// system (the page's own copy of the bytes, not a second one) and runs jub_run, once per
// reading; keys and the page's visibility come in between retraces, while the program sleeps.
// The build takes the list of exports from this file: each is EMSCRIPTEN_KEEPALIVE.
#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "container/blocks.h"
#include "container/catalogue.h"
#include "host/reading.h"
#include "app/version.h"
#include "formats/cells.h"
#include "places/places.h"
#include "places/route.h"
#include "platform/text_mode.h"
#include "host/host_keys.h"
#include "host/presentation.h"
#include "host/web/page.h"
#include "host/web/web_host.h"

namespace {
constexpr char kIssueFolder[] = "/issue";
// The reading in progress and its host, for the page's calls; none between readings.
jub::Reading* activeReading = nullptr;
jub::WebHost* activeHost = nullptr;

void report(const std::string& sentence) { jub_report(sentence.c_str()); }
}  // namespace

extern "C" {

// Plays the issue in /issue, from its start or from place (empty: the start); returns the
// program's exit code, 1 after reporting why the issue cannot be read, or -1 when the page
// stopped it. A place the issue does not have is told to the page, and the reading starts at
// the beginning; a line past a document's end opens its last view. The issue may still be
// arriving: then no place may be named until jub_places_need has nothing more to ask for.
EMSCRIPTEN_KEEPALIVE int jub_run(const char* place) {
  std::unique_ptr<jub::Reading> reading;
  std::vector<jub::ByteRange> missing;
  auto problem = jub::openReading(std::nullopt, kIssueFolder, reading);
  if (!problem) problem = reading->readPlaces(jub::pageHas, missing);
  if (problem) {
    report(*problem);
    return 1;
  }
  jub::WebHost host(reading->places());
  if (*place != '\0' && reading->walkTo(host, place)) jub_notice(jub::unknownPlaceSentence(place).c_str());
  activeReading = reading.get();
  activeHost = &host;
  struct Leave {
    ~Leave() { activeReading = nullptr, activeHost = nullptr; }
  } leave;
  try {
    // Frames in the bytes a canvas takes (R, G, B, A): the page draws them as they are.
    return reading->run(host, {.pixelOrder = jub::PixelOrder::RgbaBytes}).exitCode;
  } catch (const jub::ReadingFailed& e) {
    report(e.what());
    return 1;
  }
}

// The byte ranges of the issue that the table of places still reads and the page has not
// got, for the page to fetch ahead of the rest: a count, then that many offsets and lengths; none once
// the table is made, and the reading in progress then uses it. Without a reading (the page is
// about to open one at a place) it reads /issue anew; an issue that cannot be read at all
// gives none too, and jub_run says why.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* jub_places_need() {
  static std::vector<std::uint32_t> out;
  out.assign(1, 0);
  std::unique_ptr<jub::Reading> own;
  jub::Reading* reading = activeReading;
  if (reading == nullptr && !jub::openReading(std::nullopt, kIssueFolder, own)) reading = own.get();
  if (reading == nullptr) return out.data();
  const bool known = !reading->places().empty();
  std::vector<jub::ByteRange> missing;
  if (reading->readPlaces(jub::pageHas, missing)) return out.data();
  if (!known && missing.empty() && activeHost != nullptr) activeHost->usePlaces(reading->places());
  for (const jub::ByteRange& r : missing) out.insert(out.end(), {r.offset, r.length});
  out[0] = static_cast<std::uint32_t>(missing.size());
  return out.data();
}

// The parts of an issue the program reads first (the route's FirstReads: seven ranges, each an
// offset and a length), in its order, as the page should fetch them first.
static_assert(sizeof(jub::FirstReads) == 14 * sizeof(std::uint32_t), "the page reads the plan as 14 words");
EMSCRIPTEN_KEEPALIVE const jub::FirstReads* jub_fetch_plan() {
  static const jub::FirstReads plan = jub::firstReads();
  return &plan;
}

// What the page must know of the issue file: where the program finds it (the folder and the
// file's name), and how many bytes it can read of one (nothing past an issue's last byte).
EMSCRIPTEN_KEEPALIVE const char* jub_issue_folder() { return kIssueFolder; }
EMSCRIPTEN_KEEPALIVE const char* jub_issue_name() { return jub::kContainerName; }
EMSCRIPTEN_KEEPALIVE int jub_issue_bytes() { return static_cast<int>(jub::kContainerSize); }

// The sizes the page draws and aims by: text cells (columns, rows, and the dots of a cell
// across and down) and the picture's frame.
struct Sizes {
  std::int32_t columns, rows, cellWidth, cellHeight, pictureWidth, pictureHeight;
};
EMSCRIPTEN_KEEPALIVE const Sizes* jub_sizes() {
  static const Sizes sizes{jub::kColumns,           jub::kRows,         jub::kTextFrameWidth / jub::kColumns,
                           jub::kTextFrameHeight / jub::kRows, jub::kPictureFrameWidth, jub::kPictureFrameHeight};
  return &sizes;
}

// "jub VERSION (commit COMMIT)", for the page's foot.
EMSCRIPTEN_KEEPALIVE const char* jub_version() {
  static const std::string version = std::string("jub ") + jub::kVersion + " (commit " + jub::kCommit + ")";
  return version.c_str();
}

EMSCRIPTEN_KEEPALIVE int jub_key_count() { return static_cast<int>(jub::hostKeyTable().size()); }

// KeyboardEvent.code of table entry i (the strings are NUL-terminated literals).
EMSCRIPTEN_KEEPALIVE const char* jub_key_name(int i) { return jub::hostKeyTable()[static_cast<std::size_t>(i)].domCode.data(); }

// What key table entry i does for the page itself: 0 nothing (it may go to the reader),
// 1 fullscreen, 2 exact pixels.
EMSCRIPTEN_KEEPALIVE int jub_host_action(int tableIndex, int alt) {
  const auto table = jub::hostKeyTable();
  if (tableIndex < 0 || static_cast<std::size_t>(tableIndex) >= table.size()) return 0;
  return static_cast<int>(jub::hostActionForDomCode(table[static_cast<std::size_t>(tableIndex)].domCode, alt != 0));
}

EMSCRIPTEN_KEEPALIVE int jub_key(int tableIndex, int down, double wallMs) {
  return activeHost != nullptr && activeHost->queueKey(tableIndex, down != 0, wallMs) ? 1 : 0;
}

// Ends the reading in progress at its next retrace; jub_run then returns -1.
EMSCRIPTEN_KEEPALIVE void jub_stop() {
  if (activeHost != nullptr) activeHost->stop();
}

// A tap on entry k (from 1) of the menu named (its stem, as the screen text told it): the
// reading opens it, if that menu is still on screen.
EMSCRIPTEN_KEEPALIVE void jub_choose(const char* menu, int entry) {
  if (activeHost != nullptr) activeHost->chooseEntry(menu, entry);
}

// The screen in words as it stands at the last retrace (ScreenText's JSON), for a copy of what
// is in view now; "" while no screen is known (the table of places not yet, or a walk).
EMSCRIPTEN_KEEPALIVE const char* jub_screen_now() {
  static std::string text;
  text = activeHost != nullptr ? activeHost->screenNow() : "";
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void jub_set_hidden(int hidden) {
  if (activeHost != nullptr) activeHost->setHidden(hidden != 0);
}

// The box and pre-scale for a frame in an output of the given size (exact: whole-number
// scaling only).
struct Layout {
  std::int32_t x, y, width, height, preScaleX, preScaleY;
};
EMSCRIPTEN_KEEPALIVE const Layout* jub_layout(int outputWidth, int outputHeight, int frameWidth, int frameHeight, int exact) {
  static Layout out;
  const jub::Presentation p = jub::presentationFor(outputWidth, outputHeight, frameWidth, frameHeight, exact != 0);
  out = {p.x, p.y, p.width, p.height, p.preScaleX, p.preScaleY};
  return &out;
}

}  // extern "C"
