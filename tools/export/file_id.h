// FILE_ID.DIZ, the description that archives of this scene keep at the top of a pack: plain
// ASCII (a letter with an accent as its base letters: ü as u, ß as ss; anything else as '?'),
// at most 44 columns and 22 lines, DOS line ends. It says what the pack is: the issue, its
// blocks by kind, the credits given to the export, and how to read it.
#pragma once

#include <string>
#include <vector>

#include "formats/ansi_format.h"
#include "tools/export/export_items.h"

namespace jub::exporter {

inline constexpr std::size_t kDizColumns = 44, kDizLines = 22;

std::string fileIdDiz(const std::vector<ExportItem>& items, const std::string& issueName, const SauceCredits& credits);

// text as ASCII, as FILE_ID.DIZ writes it.
std::string asciiOf(const std::string& text);

}  // namespace jub::exporter
