// Checks an issue file against the layout and block formats: its size, the MZ header's size
// fields, every block the catalogue names (documents: row 0 blank with attribute 0Fh, no
// control characters or blink bits, the frame or the closing document's blank rows; menu
// screens: no control characters or blink bits, background 0 under every bar; palettes:
// every component at most 63).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "container/catalogue.h"

namespace jub {

struct VerifyReport {
  std::vector<std::string> checked;   // what was looked at, one line each
  std::vector<std::string> findings;  // what does not hold, one line each
  bool ok() const { return findings.empty(); }
};

// file: the file's bytes from its start (at most one issue's worth); fileSize: its whole size
// (when more was not read).
VerifyReport verifyIssue(std::span<const std::uint8_t> file, std::uint64_t fileSize);
inline VerifyReport verifyIssue(std::span<const std::uint8_t> file) { return verifyIssue(file, file.size()); }

// The checks of one block, as verifyIssue makes them, adding what does not hold to report.
// cells: whole rows; a run too short for the block's format is itself a finding.
void checkDocument(const std::string& name, bool closing, std::span<const std::uint8_t> cells, VerifyReport& report);
void checkMenuScreen(MenuId id, std::span<const std::uint8_t> cells, VerifyReport& report);
void checkPalette(const std::string& name, std::span<const std::uint8_t> bytes, VerifyReport& report);

}  // namespace jub
