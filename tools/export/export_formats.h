// The formats `jubtool export` writes, in one table: what --formats takes, what --help lists,
// which folder and file ending each block's file gets, and what an HTML page offers to
// download. A format may write more than one folder (text writes text/ and, for documents,
// prose/); zip is the archive of everything else and is asked for by name.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace jub::exporter {

struct ExportFormat {
  std::string_view name;     // as --formats takes it
  std::string_view summary;  // one line for --help
  bool byDefault;            // written when --formats is not given
};

inline constexpr std::array<ExportFormat, 6> kExportFormats = {{
    {"text", "text/ (UTF-8) and prose/ (the documents as paragraphs, for search and quoting)", true},
    {"ansi", "ansi/ (ANSI art with SAUCE)", true},
    {"xbin", "xbin/ (XBin with the reader's font and colours: every cell exactly)", true},
    {"png", "png/ (images as the reader shows them; pictures with their palettes)", true},
    {"html", "html/ (a static edition that stands by itself)", true},
    {"zip", "DIR/issue.zip of everything written", false},
}};

// One block's file in a format: the folder it goes in, its ending, its name on a download link.
struct BlockFile {
  std::string_view format;
  std::string_view folder;
  std::string_view extension;
  std::string_view linkText;
  bool documentsOnly;  // menu screens and pictures have none
  bool picturesToo;    // pictures have one as well
};

inline constexpr std::array<BlockFile, 5> kBlockFiles = {{
    {"text", "text", ".txt", "text", false, false},
    {"text", "prose", ".txt", "reading text", true, false},
    {"ansi", "ansi", ".ans", "ANSI", false, false},
    {"xbin", "xbin", ".xb", "XBin", false, false},
    {"png", "png", ".png", "PNG", false, true},
}};

// The names, as --formats lists them: "text, ansi, xbin, png, html and zip".
std::string formatNames();
const ExportFormat* findFormat(std::string_view name);

}  // namespace jub::exporter
