// The imports of page.h, each forwarded to the page's object (Module.jubPage).
#include "host/web/page.h"

#include <emscripten.h>

EM_JS(void, jub_place, (const char* place, const char* title, const char* parent, const char* trail), {
  Module.jubPage.atPlace(UTF8ToString(place), UTF8ToString(title), UTF8ToString(parent), UTF8ToString(trail).split('\n'));
});
EM_JS(void, jub_screen, (const char* json), { Module.jubPage.screen(JSON.parse(UTF8ToString(json))); });
EM_JS(void, jub_present, (const void* rgba, int width, int height, int firstRow, int rows), {
  Module.jubPage.present(rgba, width, height, firstRow, rows);
});
EM_JS(void, jub_draw_now, (), { Module.jubPage.drawNow(); });
EM_JS(int, jub_has, (double offset, double count), { return Module.jubPage.has(offset, count) ? 1 : 0; });
// It always sleeps: an import that sleeps must take the same path when Asyncify calls it again
// to rewind.
EM_JS(int, jub_need, (double offset, double count), {
  return Asyncify.handleSleep(function(wakeUp) {
    Module.jubPage.need(offset, count).then(function() { wakeUp(1); }, function() { wakeUp(0); });
  });
});
// The page wakes it early through Module.jubWake; with a held clock no timer runs, the page's
// clock alone says when.
EM_JS(void, jub_wait, (double ms), {
  Asyncify.handleSleep(function(wakeUp) {
    var done = false;
    var timer = 0;
    function wake() {
      if (done) return;
      done = true;
      clearTimeout(timer);
      Module.jubWake = null;
      wakeUp();
    }
    if (!Module.jubPage.clockHeld) timer = setTimeout(wake, ms);
    Module.jubWake = wake;
    Module.jubPage.sleeping();
  });
});
EM_JS(double, jub_now_ms, (), { return Module.jubPage.now(); });
EM_JS(int, jub_clock_held, (), { return Module.jubPage.clockHeld ? 1 : 0; });
EM_JS(void, jub_report, (const char* sentence), { Module.jubPage.error(UTF8ToString(sentence)); });
EM_JS(void, jub_notice, (const char* sentence), { Module.jubPage.tell(UTF8ToString(sentence)); });
