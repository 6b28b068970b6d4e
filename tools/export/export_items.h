// What `jubtool export` writes, block by block: one stem a block, the place's name (places.h),
// the same in every format.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "container/blocks.h"
#include "container/catalogue.h"
#include "places/places.h"

namespace jub::exporter {

// A place of the issue with the files written for it.
struct ExportItem : Place {
  std::vector<std::string> files;     // filled as they are written
  // Cells the ANSI file holds as blanks (their codes cannot stand in it): row, column, code.
  std::vector<std::array<int, 3>> ansiBlanked;
};

// Every block of the issue once, in reading order. issue: the whole file.
std::vector<ExportItem> exportItems(std::span<const std::uint8_t> issue);

}  // namespace jub::exporter
