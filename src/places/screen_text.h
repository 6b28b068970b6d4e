// The screen in words, for readers who cannot see it and for gestures that aim at it: what
// the web page keeps in its accessibility tree, and where a menu's bars stand for a tap. It is
// made from outside the program, as PlaceTracker is: the block on screen, the text memory and
// the latched start address; nothing reads the program's data area.
//   A document: its heading and the text rows in view (the view is the 24 rows above the
//   status bar, 25 while the rows are part-way scrolled), code page 437 read as Unicode.
//   A menu screen: its title, the labels of its entries, and the entry whose bar is
//   highlighted, judged by the bar's background in text memory.
//   A picture: the label of the entry that opens it (the start pictures: their role).
#pragma once

#include <string>
#include <vector>

#include "places/places.h"

namespace jub {

class HostView;

struct ScreenText {
  Place::Kind kind = Place::Kind::Document;
  std::string stem;
  std::string name;      // what the screen is, in a few words: "Menu: Reviews"
  std::string heading;   // a document's heading, a menu's title
  std::vector<std::string> rows;  // a document: the rows in view; a menu: the entries' labels
  int firstLine = 0;     // a document: the lines in view, from 1, and how many it has
  int lastLine = 0;
  int lines = 0;
  int highlighted = 0;   // a menu: the entry highlighted, from 1; 0 while none is
  MenuLayout bars{};     // a menu: where its bars stand

  // The sentence a screen reader says when the highlight moves: "Reviews, 3 of 7".
  std::string highlightSentence() const;
  // As the web page reads it: one JSON object.
  std::string json() const;
};

// The entry of menu whose bar is highlighted in text memory, from 1; 0 when none is.
int highlightedEntry(const Place& menu, const HostView& view);

// The screen of place as it stands now.
ScreenText screenTextOf(const Place& place, const HostView& view);

}  // namespace jub
