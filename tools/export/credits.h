// The credits given to an export (--author, --group, --date) as its files say them besides the
// SAUCE records: the date as people read it, and the fields as index.json and the contents
// page hold them.
#pragma once

#include <string>

#include "formats/ansi_format.h"
#include "formats/json_string.h"

namespace jub::exporter {

// A date given as CCYYMMDD, as people read it: CCYY-MM-DD.
inline std::string dateShown(const std::string& ccyymmdd) {
  return ccyymmdd.substr(0, 4) + "-" + ccyymmdd.substr(4, 2) + "-" + ccyymmdd.substr(6, 2);
}

// {"author": …, "group": …, "date": …}, each as given ("" where none was).
inline std::string creditsJson(const SauceCredits& credits) {
  return "{\"author\": " + jsonString(credits.author) + ", \"group\": " + jsonString(credits.group) + ", \"date\": " + jsonString(credits.date) + "}";
}

}  // namespace jub::exporter
