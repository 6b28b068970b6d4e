// The HTML edition's scripts and style sheet (tools/export/scripts/), embedded at build time:
// real files in the source tree (the scripts linted and tested as JavaScript), written into
// html/ as they stand (the style sheet after the rules made from the reader's colours).
#pragma once

namespace jub::exporter {

extern const char kKeysScript[];    // keys.js: the reader's keys on every page
extern const char kSearchScript[];  // search.js: the contents' search box
extern const char kStyleSheet[];    // style.css: the edition's own rules

}  // namespace jub::exporter
