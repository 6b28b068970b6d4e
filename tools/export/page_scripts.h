// The HTML edition's scripts (tools/export/scripts/*.js), embedded at build time: real files in
// the source tree, linted and tested as JavaScript, written into html/ as they stand.
#pragma once

namespace jub::exporter {

extern const char kKeysScript[];    // keys.js: the reader's keys on every page
extern const char kSearchScript[];  // search.js: the contents' search box

}  // namespace jub::exporter
