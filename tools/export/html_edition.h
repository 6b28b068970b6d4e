// The static HTML edition: html/index.html with the menu tree (the entries' labels as their
// bars show them), one page a block (a document's or a menu's text as real HTML text in the
// block's colours, a CSS class an attribute; a picture as <img> of its PNG), links for every
// entry and back, and keys as in the reader by a few lines of optional JavaScript: arrows move
// between entries, Enter opens, Esc goes back. Every page reads with JavaScript off and from
// file://.
#pragma once

#include "tools/export/block_files.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tools/export/checksum.h"
#include "tools/export/export_items.h"

namespace jub::exporter {

struct HtmlOptions {
  std::set<std::string> formats;  // the other formats written beside html/: the pages' downloads
  std::string reader;             // the web edition's address, or "": each page links there (reader#stem)
  PaletteRule palette = PaletteRule::Shown;
  std::string lang = "en";        // the pages' language
  std::string site;               // the address html/ is published at, or "": canonical links and sitemap.xml
  SauceCredits credits;           // as the SAUCE records hold them, shown beside the block's files
  // What the contents page says of the export: the issue file and how it was exported.
  struct Issue {
    std::string name;             // its file name
    std::uint64_t size = 0;
    std::string sha256;
    bool included = false;        // a copy stands in html/issue/ (--include-issue), linked from the contents
  } issue;
  std::vector<std::string> exportedWith;  // the export's options, each as given
};

// Writes into folder/html, which holds all its pages need and links to nothing outside itself
// (the font, the pictures, and each block's files in the other formats as html/files/FOLDER/…,
// linked where they stand when the file system lets it, else copied), so that html/ alone is a
// whole site; returns the files written, relative to folder. Each page lists its block's files
// with their sizes and SHA-256 sums (sums: of the files in folder); the contents page, the
// issue's and the tool's.
std::vector<std::string> writeHtmlEdition(const std::vector<ExportItem>& items, std::span<const std::uint8_t> issue,
                                          const std::filesystem::path& folder, const HtmlOptions& options, FileSums& sums);

// Whether text may stand as the web edition's address: http or https, well-formed UTF-8, no
// blanks or controls.
bool isReaderAddress(const std::string& text);

// A link over cells of one row: a menu entry's bar, where the reader draws its highlight.
struct BarLink {
  int row = 0, column = 0, width = 0;  // from 0
  std::string href;
  std::string name;  // the link's name for a bar that shows no label (aria-label); "" when it shows one
};

// One page's cells as HTML: a <pre> of spans, a class an attribute run; each bar's cells
// inside an <a class="bar">.
std::string cellsAsHtml(std::span<const std::uint8_t> cells, const std::vector<BarLink>& bars = {});

void writeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace jub::exporter
