/*
 * Describes the screen in words and numbers by joining two sources: the place table, which gives
 * titles, labels and bar positions, and the live text memory, which gives a document's visible
 * rows and a menu's highlighted bar. screenTextOf fills one ScreenText according to the place's
 * kind, and fields that don't apply keep their defaults. The result then turns itself into a
 * spoken sentence or a JSON object without looking at the screen again.
 */
#include "places/screen_text.h"

#include <algorithm>

#include "formats/json_string.h"
#include "places/place_tracker.h"
#include "formats/cells.h"
#include "formats/cp437.h"
#include "platform/host_view.h"
#include "platform/text_mode.h"
#include "program/screens/document_viewer.h"
#include "program/screens/menu_screen.h"

namespace jub {

namespace {



std::string kindName(Place::Kind kind) {
  switch (kind) {
    case Place::Kind::Document: return "document";
    case Place::Kind::MenuScreen: return "menu";
    case Place::Kind::Picture: return "picture";
  }
  return "";
}

std::string jsonList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + jsonString(items[i]);
  return out + "]";
}

}  // namespace

// Tries the bars from entry 1 down and returns the first whose every cell has the highlight
// background, so a bar lit over only part of its width does not count.
int highlightedEntry(const Place& menu, const HostView& view) {
  const CellRows memory(view.textMemory());
  const MenuLayout& l = menu.bars;
  for (int k = 1; k <= l.entryCount; ++k) {
    const ScreenCell bar = barCell(l, k);
    // A bar of no width, or one reaching past the rows or the 80 columns, counts as unlit before
    // any of its cells is read.
    bool lit = l.barWidth > 0 && bar.row < memory.rows() && bar.column + l.barWidth <= kColumns;
    for (int c = 0; c < l.barWidth && lit; ++c) {
      // The high four bits of a text attribute are the background; the shift drops the text
      // colour, which may differ from cell to cell.
      lit = (memory.at(bar.row, bar.column + c).attribute >> 4) == (kHighlightedBarBackground >> 4);
    }
    if (lit) return k;
  }
  return 0;
}

ScreenText screenTextOf(const Place& place, const HostView& view) {
  ScreenText s;
  s.kind = place.kind;
  s.stem = place.stem;
  switch (place.kind) {
    case Place::Kind::Document: {
      s.heading = place.displayName();
      s.lines = place.lines();
      // The tracked top line is held within the document. With no lines at all, firstLine is 1 and
      // lastLine 0, so the row loop below does not run.
      s.firstLine = std::min(PlaceTracker::topLine(view), std::max(1, s.lines));
      const int rows = kRowsInView + (view.latchedPresetRowScan() != 0 ? 1 : 0);
      s.lastLine = std::min(s.lines, s.firstLine + rows - 1);
      // Document line N stands in text memory row N (row 0 holds the status bar).
      for (int line = s.firstLine; line <= s.lastLine; ++line) s.rows.push_back(rowText(CellRows(view.textMemory()), line));
      s.name = "Document: " + s.heading + ", lines " + std::to_string(s.firstLine) + " to " + std::to_string(s.lastLine) +
               " of " + std::to_string(s.lines);
      break;
    }
    case Place::Kind::MenuScreen:
      s.heading = place.title.empty() ? place.displayName() : place.title;
      for (const Place::Link& link : place.links) s.rows.push_back(link.label);
      s.highlighted = highlightedEntry(place, view);
      s.bars = place.bars;
      s.name = "Menu: " + s.heading;
      break;
    case Place::Kind::Picture:
      s.heading = place.displayName();
      s.name = "Picture: " + s.heading;
      break;
  }
  return s;
}

// Empty when nothing is highlighted or the number has no row. An entry without a label is read by
// its number, as in "Entry 3, 3 of 7".
std::string ScreenText::highlightSentence() const {
  if (highlighted < 1 || highlighted > static_cast<int>(rows.size())) return "";
  const std::string& label = rows[static_cast<std::size_t>(highlighted - 1)];
  return (label.empty() ? "Entry " + std::to_string(highlighted) : label) + ", " + std::to_string(highlighted) + " of " +
         std::to_string(rows.size());
}

std::string ScreenText::json() const {
  std::string out = "{\"kind\":\"" + kindName(kind) + "\",\"stem\":" + jsonString(stem) + ",\"name\":" + jsonString(name) +
                    ",\"heading\":" + jsonString(heading) + ",\"rows\":" + jsonList(rows) +
                    ",\"firstLine\":" + std::to_string(firstLine) + ",\"lastLine\":" + std::to_string(lastLine) +
                    ",\"lines\":" + std::to_string(lines) + ",\"highlighted\":" + std::to_string(highlighted) +
                    ",\"highlight\":" + jsonString(highlightSentence());
  if (kind == Place::Kind::MenuScreen) {
    // Each bar's row and column from 0 and its width, in cells: where a tap opens that entry.
    out += ",\"bars\":[";
    for (int k = 1; k <= bars.entryCount; ++k) {
      const ScreenCell cell = barCell(bars, k);
      out += (k > 1 ? "," : "") + std::string("[") + std::to_string(cell.row) + "," + std::to_string(cell.column) + "," +
             std::to_string(bars.barWidth) + "]";
    }
    out += "]";
  }
  return out + "}";
}

}  // namespace jub
