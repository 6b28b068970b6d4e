// What the module calls in the page: every import of the web port, one line of contract each.
// The page answers them all from one object (web/page_imports.js), handed to the module as
// Module.jubPage before the program starts. An import marked "sleeps" suspends the program
// (ASYNCIFY) until the page wakes it; the build takes that list from this file.
//   The frame the page is handed lies in the module's memory, where the PC keeps it: the page
//   reads it when it next draws, which the PC allows until the next retrace.
#pragma once

extern "C" {

// The reader is at place: its title, the place of the menu it was opened from ("" at the top),
// and its trail (trailTo: the stems from the main menu down to it, one a line).
void jub_place(const char* place, const char* title, const char* parent, const char* trail);
// The screen in words changed: json is ScreenText's.
void jub_screen(const char* json);
// The frame (RGBA bytes, width x height) changed in rows from firstRow, rows of them.
void jub_present(const void* rgba, int width, int height, int firstRow, int rows);
// The page draws the frame it has been handed and not yet drawn, now: its memory goes with
// the PC at the end of the reading.
void jub_draw_now();
// Whether the page holds count bytes at offset of the issue file.
int jub_has(double offset, double count);
// sleeps: while the page fetches count bytes at offset; 0 when the download failed (the page has said so).
int jub_need(double offset, double count);
// sleeps: for ms, or less when the page wakes the reader (a key, a change of visibility, a held clock moved on).
void jub_wait(double ms);
// The page's clock in milliseconds: the wall clock, or for a test one that moves only when told.
double jub_now_ms();
// 1 when the page's clock is held (a test's).
int jub_clock_held();
// The reader cannot go on: sentence says why (the page shows it in place of the picture).
void jub_report(const char* sentence);
// A sentence for under the picture; the reading goes on.
void jub_notice(const char* sentence);

}  // extern "C"
