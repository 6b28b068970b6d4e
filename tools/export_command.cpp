// jubtool export: the whole issue as files to read, search and keep.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "container/blocks.h"
#include "host/issue_file.h"
#include "formats/png.h"
#include "formats/json_string.h"
#include "tools/commands.h"
#include "tools/export/export_error.h"
#include "tools/export/export_folder.h"
#include "tools/interrupts.h"
#include "tools/export/export_items.h"
#include "tools/export/block_files.h"
#include "tools/export/html_edition.h"
#include "formats/prose_format.h"
#include "tools/export/zip_archive.h"

namespace jub::tools {

namespace {

using exporter::ExportItem;

constexpr char kUsage[] =
    "usage: jubtool export FILE DIR [--formats LIST] [--force] [--author NAME] [--group NAME] [--date CCYYMMDD]\n"
    "                              [--reader URL] [--palette shown|file]\n"
    "  writes the issue FILE into the new folder DIR: text/ (UTF-8) and prose/ (the documents as\n"
    "  paragraphs, for search and quoting), ansi/ (ANSI art with SAUCE),\n"
    "  xbin/ (XBin with the reader's font: every cell exactly),\n"
    "  png/ (images as the reader shows them), html/ (a static edition), and index.json\n"
    "  LIST: some of text,ansi,xbin,png,html,zip (default all but zip; zip adds DIR/issue.zip of\n"
    "  everything written); --force replaces an existing DIR;\n"
    "  --author, --group (up to 20 characters) and --date fill those fields of the SAUCE records;\n"
    "  --reader URL: each HTML page links to the same place in the web edition at URL;\n"
    "  colours: as the reader shows them (its last fade-in level), or with --palette file the\n"
    "  values the pictures' palettes store\n"
    "exit status: 0 written; 1 the issue file cannot be used (damaged content is exported as\n"
    "  it stands); 2 a bad command line, or DIR is or holds the issue file; 3 DIR exists (without\n"
    "  --force), appeared meanwhile, or cannot be written; 128 + the signal when interrupted.\n"
    "  Only a complete DIR is ever left: nothing of a failed export, nothing lost of what stood\n"
    "  at DIR\n";

constexpr int kExitIssue = 1;
constexpr int kExitUsage = 2;
constexpr int kExitOutput = 3;
const std::set<std::string> kFormats = {"text", "ansi", "xbin", "png", "html", "zip"};
// What "all formats" means: everything but the archive, which is asked for by name.
const std::set<std::string> kDefaultFormats = {"text", "ansi", "xbin", "png", "html"};


const char* kindName(ExportItem::Kind k) {
  switch (k) {
    case ExportItem::Kind::Document: return "document";
    case ExportItem::Kind::MenuScreen: return "menu-screen";
    case ExportItem::Kind::Picture: return "picture";
  }
  return "?";
}

std::string indexJson(const std::vector<ExportItem>& items, const std::vector<std::string>& htmlFiles) {
  std::ostringstream o;
  o << "{\n  \"issue\": {\"size\": " << kContainerSize << "},\n  \"blocks\": [\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ExportItem& b = items[i];
    o << "    {\"stem\": " << jsonString(b.stem) << ", \"role\": " << jsonString(b.role) << ", \"kind\": \"" << kindName(b.kind)
      << "\", \"menuPath\": [";
    for (std::size_t m = 0; m < b.menuPath.size(); ++m) o << (m ? ", " : "") << jsonString(b.menuPath[m]);
    o << "], \"entry\": " << b.entry << ", \"label\": " << jsonString(b.label) << ", \"title\": " << jsonString(b.title)
      << ", \"offset\": " << b.offset << ", \"length\": " << b.length;
    if (b.kind == ExportItem::Kind::Picture) o << ", \"paletteOffset\": " << b.paletteOffset << ", \"paletteLength\": 768";
    if (!b.ansiBlanked.empty()) {
      o << ", \"ansiBlanked\": [";
      for (std::size_t k = 0; k < b.ansiBlanked.size(); ++k) {
        const auto& [row, column, code] = b.ansiBlanked[k];
        o << (k ? ", " : "") << "{\"row\": " << row << ", \"column\": " << column << ", \"code\": " << code << "}";
      }
      o << "]";
    }
    o << ", \"files\": [";
    for (std::size_t f = 0; f < b.files.size(); ++f) o << (f ? ", " : "") << jsonString(b.files[f]);
    o << "]}" << (i + 1 < items.size() ? "," : "") << "\n";
  }
  o << "  ],\n  \"html\": [";
  for (std::size_t f = 0; f < htmlFiles.size(); ++f) o << (f ? ", " : "") << jsonString(htmlFiles[f]);
  o << "]\n}\n";
  return o.str();
}

void writeBlock(ExportItem& item, std::span<const std::uint8_t> issue, const std::filesystem::path& folder,
                const std::set<std::string>& formats, const SauceCredits& credits, exporter::PaletteRule palette) {
  const auto block = issue.subspan(item.offset, item.length);
  const auto put = [&](const std::string& format, const std::string& ext, const std::string& bytes) {
    const std::string name = format + "/" + item.stem + ext;
    exporter::writeFile(folder / name, bytes);
    item.files.push_back(name);
  };
  if (item.kind == ExportItem::Kind::Picture) {
    if (formats.contains("png")) {
      const std::string name = "png/" + item.stem + ".png";
      std::filesystem::create_directories((folder / name).parent_path());
      exporter::writePicturePng(issue, {item.offset, item.paletteOffset}, palette, folder / name);
      item.files.push_back(name);
    }
    return;
  }
  if (formats.contains("text")) {
    put("text", ".txt", textOf(block));
    if (item.kind == ExportItem::Kind::Document) put("prose", ".txt", proseText(proseOf(block)));
  }
  if (formats.contains("ansi")) {
    const AnsiFile ansi = ansiOf(block, item.title.empty() ? item.role : item.title, credits);
    put("ansi", ".ans", ansi.bytes);
    for (const auto& b : ansi.blanked) item.ansiBlanked.push_back({b.row, b.column, b.code});
  }
  if (formats.contains("xbin")) put("xbin", ".xb", exporter::xbinOf(block));
  if (formats.contains("png")) {
    const std::string name = "png/" + item.stem + ".png";
    std::filesystem::create_directories((folder / name).parent_path());
    const bool menu = item.kind == ExportItem::Kind::MenuScreen;
    writePalettedPng(menu ? exporter::menuImageOf(block, item.bars) : exporter::imageOf(block), folder / name);
    item.files.push_back(name);
  }
}

bool validSauceDate(const std::string& d) {
  if (d.size() != 8 || !std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  const int month = std::stoi(d.substr(4, 2));
  const int day = std::stoi(d.substr(6, 2));
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace

int exportIssue(const std::vector<std::string_view>& args) {
  std::vector<std::string> positional;
  std::set<std::string> formats = kDefaultFormats;
  bool force = false;
  SauceCredits credits;
  std::string reader;
  exporter::PaletteRule palette = exporter::PaletteRule::Shown;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string a(args[i]);
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--force") {
      force = true;
    } else if ((a == "--author" || a == "--group") && i + 1 < args.size()) {
      const std::string name(args[++i]);
      const bool printable = std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
      if (name.size() > 20 || !printable) {
        std::fprintf(stderr, "jubtool: %s takes up to 20 printable ASCII characters\n", a.c_str());
        return kExitUsage;
      }
      (a == "--author" ? credits.author : credits.group) = name;
    } else if (a == "--palette" && i + 1 < args.size()) {
      const std::string rule(args[++i]);
      if (rule != "shown" && rule != "file") {
        std::fprintf(stderr, "jubtool: --palette takes shown (as the reader shows them) or file (the stored values)\n");
        return kExitUsage;
      }
      palette = rule == "file" ? exporter::PaletteRule::Stored : exporter::PaletteRule::Shown;
    } else if (a == "--reader" && i + 1 < args.size()) {
      reader = std::string(args[++i]);
      if (!exporter::isReaderAddress(reader)) {
        std::fprintf(stderr, "jubtool: --reader takes the web edition's http:// or https:// address, without a #\n");
        return kExitUsage;
      }
    } else if (a == "--date" && i + 1 < args.size()) {
      credits.date = std::string(args[++i]);
      if (!validSauceDate(credits.date)) {
        std::fprintf(stderr, "jubtool: --date takes a date as CCYYMMDD, such as 19961231\n");
        return kExitUsage;
      }
    } else if (a == "--formats" && i + 1 < args.size()) {
      formats.clear();
      std::stringstream list{std::string(args[++i])};
      for (std::string f; std::getline(list, f, ',');) {
        if (!kFormats.contains(f)) {
          std::fprintf(stderr, "jubtool: unknown format '%s': the formats are text, ansi, xbin, png, html and zip\n", f.c_str());
          return kExitUsage;
        }
        formats.insert(f);
      }
    } else if (!a.starts_with("--") && positional.size() < 2) {
      positional.push_back(a);
    } else {
      std::fprintf(stderr, "jubtool: unexpected argument '%s'\n%s", a.c_str(), kUsage);
      return kExitUsage;
    }
  }
  if (formats == std::set<std::string>{"zip"}) formats.insert(kDefaultFormats.begin(), kDefaultFormats.end());  // the whole export, zipped
  if (positional.size() != 2 || formats.empty()) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  const std::filesystem::path target = exporter::exportTarget(positional[1]);
  std::filesystem::path file;
  IssueBytes issue;
  const auto resolved = resolveIgnoringCase(positional[0]);
  if (resolved) file = *resolved;
  auto problem = resolved ? readIssue(file, issue) : std::optional<std::string>("there is no issue file " + positional[0]);
  if (problem) {
    std::fprintf(stderr, "jubtool: %s\n", problem->c_str());
    return kExitIssue;
  }
  std::error_code ec;
  const bool targetExists = std::filesystem::symlink_status(target, ec).type() != std::filesystem::file_type::not_found;
  if (targetExists && !force) {
    std::fprintf(stderr, "jubtool: %s exists already; give --force to replace it\n", target.c_str());
    return kExitOutput;
  }
  // Replacing DIR must never take the issue with it: DIR is the issue file, or holds it.
  const auto issuePath = std::filesystem::weakly_canonical(file, ec);
  const auto targetPath = std::filesystem::weakly_canonical(target, ec);
  const auto [end, rest] = std::mismatch(targetPath.begin(), targetPath.end(), issuePath.begin(), issuePath.end());
  if (targetExists && end == targetPath.end()) {
    std::fprintf(stderr, "jubtool: %s is or holds the issue file being exported; export it elsewhere\n", target.c_str());
    return kExitUsage;
  }
  (void)rest;
  exporter::removeStalePartials(target);
  catchInterrupts();  // an interrupt ends the export between two blocks and leaves nothing

  try {
    exporter::ExportFolder partial(target);
    auto items = exporter::exportItems(issue.bytes);
    const bool terminal = ::isatty(STDERR_FILENO) != 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (interruptSignal() != 0) {
        std::fprintf(stderr, "%sjubtool: interrupted; nothing was left behind\n", terminal ? "\n" : "");
        return 128 + interruptSignal();
      }
      if (terminal) std::fprintf(stderr, "\rexport: block %zu of %zu", i + 1, items.size());
      writeBlock(items[i], issue.bytes, partial.path(), formats, credits, palette);
    }
    if (terminal) std::fputs("\n", stderr);
    std::vector<std::string> html;
    if (formats.contains("html")) html = exporter::writeHtmlEdition(items, issue.bytes, partial.path(), {formats, reader, palette});
    exporter::writeFile(partial.path() / "index.json", indexJson(items, html));
    if (formats.contains("zip")) exporter::writeZipOf(partial.path(), "issue.zip");

    if (interruptSignal() != 0) {
      std::fprintf(stderr, "jubtool: interrupted; nothing was left behind\n");
      return 128 + interruptSignal();
    }
    if (auto notPlaced = partial.place(force)) {
      std::fprintf(stderr, "jubtool: %s\n", notPlaced->c_str());
      return kExitOutput;
    }
    std::size_t files = html.size() + 1;
    for (const ExportItem& item : items) files += item.files.size();
    std::printf("exported %zu blocks into %s: %zu files\n", items.size(), target.c_str(), files);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "jubtool: %s; nothing was left behind\n", e.what());
    return kExitOutput;
  }
}

}  // namespace jub::tools
