// jubtool export: the whole issue as files to read, search and keep.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "app/version.h"
#include "container/blocks.h"
#include "platform/ascii.h"
#include "host/issue_file.h"
#include "formats/png.h"
#include "formats/json_string.h"
#include "formats/cp437.h"
#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/export/export_formats.h"
#include "tools/export/export_error.h"
#include "tools/export/export_folder.h"
#include "tools/export/credits.h"
#include "tools/export/file_id.h"
#include "tools/interrupts.h"
#include "tools/export/export_items.h"
#include "tools/export/block_files.h"
#include "tools/export/html_edition.h"
#include "formats/prose_format.h"
#include "tools/export/zip_archive.h"
#include "tools/export/checksum.h"

namespace jub::tools {

namespace {

using exporter::ExportItem;

// These words are the "kind" values in index.json, so whoever reads that file depends on their
// spelling.
const char* kindName(ExportItem::Kind k) {
  switch (k) {
    case ExportItem::Kind::Document: return "document";
    case ExportItem::Kind::MenuScreen: return "menu-screen";
    case ExportItem::Kind::Picture: return "picture";
  }
  return "?";
}

// index.json: the tool, the issue and the export's options, every block where it lies in the
// issue with its files, and every file of the export (files, in order) with its size and SHA-256.
std::string indexJson(const std::vector<ExportItem>& items, const std::vector<std::string>& htmlFiles, const std::vector<std::string>& files,
                      const exporter::HtmlOptions::Issue& issue, const std::vector<std::string>& exportedWith, const SauceCredits& credits,
                      exporter::FileSums& sums) {
  // The JSON is put together by hand: names and other free text pass through jsonString for quotes
  // and escapes, while numbers, sums and kind names go in as they are. Lists on one line put a
  // comma before each element but the first, lists of one element a line put it after each but the
  // last.
  std::ostringstream o;
  o << "{\n  \"tool\": {\"name\": \"jubtool\", \"version\": " << jsonString(kVersion) << ", \"commit\": " << jsonString(kCommit)
    << "},\n  \"issue\": {\"file\": " << jsonString(issue.name) << ", \"size\": " << issue.size << ", \"sha256\": \"" << issue.sha256
    << "\"},\n  \"export\": {\"options\": [";
  for (std::size_t i = 0; i < exportedWith.size(); ++i) o << (i ? ", " : "") << jsonString(exportedWith[i]);
  o << "]},\n  \"credits\": " << exporter::creditsJson(credits) << ",\n  \"blocks\": [\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ExportItem& b = items[i];
    o << "    {\"stem\": " << jsonString(b.stem) << ", \"role\": " << jsonString(b.role) << ", \"kind\": \"" << kindName(b.kind)
      << "\", \"menuPath\": [";
    for (std::size_t m = 0; m < b.menuPath.size(); ++m) o << (m ? ", " : "") << jsonString(b.menuPath[m]);
    o << "], \"entry\": " << b.entry << ", \"label\": " << jsonString(b.label) << ", \"title\": " << jsonString(b.title)
      << ", \"offset\": " << b.offset << ", \"length\": " << b.length;
    // A picture's palette has an offset of its own in the issue, apart from the block's offset and
    // length; the other kinds leave both keys out.
    if (b.kind == ExportItem::Kind::Picture) o << ", \"paletteOffset\": " << b.paletteOffset << ", \"paletteLength\": 768";
    // writeBlockFile fills this list while it writes the ANSI file, so the blocks must be written
    // before the index is made. Without blanked cells the key is left out.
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
  o << "],\n  \"files\": [\n";
  for (std::size_t f = 0; f < files.size(); ++f) {
    // files must not name index.json itself: its sum cannot be known while its text is still being
    // made.
    const exporter::FileSum& sum = sums.of(files[f]);
    o << "    {\"path\": " << jsonString(files[f]) << ", \"size\": " << sum.size << ", \"sha256\": \"" << sum.sha256 << "\"}"
      << (f + 1 < files.size() ? "," : "") << "\n";
  }
  o << "  ]\n}\n";
  return o.str();
}

// A block's file in format file, written at path.
void writeBlockFile(const exporter::BlockFile& file, ExportItem& item, std::span<const std::uint8_t> issue,
                    const std::filesystem::path& path, const SauceCredits& credits, exporter::PaletteRule palette) {
  // A view into the issue's bytes, not a copy. subspan does not check its range, so offset and
  // length must lie within the issue.
  const auto block = issue.subspan(item.offset, item.length);
  const std::string_view folder = file.folder;
  if (folder == "png") {
    std::filesystem::create_directories(path.parent_path());
    if (item.kind == ExportItem::Kind::Picture) {
      // The picture's writer gets the whole issue, since both offsets count from the issue's start
      // and the palette may lie outside the block.
      exporter::writePicturePng(issue, {item.offset, item.paletteOffset}, palette, path);
    } else {
      // A menu screen is drawn with its entries' bars as well as its cells; a document needs its
      // cells alone.
      const bool menu = item.kind == ExportItem::Kind::MenuScreen;
      writePalettedPng(menu ? exporter::menuImageOf(block, item.bars) : exporter::imageOf(block), path);
    }
  } else if (folder == "ansi") {
    const AnsiFile ansi = ansiOf(block, item.pageTitle(), credits);
    exporter::writeFile(path, ansi.bytes);
    // The cells the ANSI file had to blank are kept on the item, which is why item is not const;
    // indexJson lists them later.
    for (const auto& b : ansi.blanked) item.ansiBlanked.push_back({b.row, b.column, b.code});
  } else {
    // The last choice takes every folder name not tested above, so a new row in kBlockFiles
    // without a branch here would be written as XBin.
    exporter::writeFile(path, folder == "text"    ? textOf(block)
                              : folder == "prose" ? proseText(proseOf(block))
                                                  : exporter::xbinOf(block, item.pageTitle(), credits));
  }
}

void writeBlock(ExportItem& item, std::span<const std::uint8_t> issue, const std::filesystem::path& folder,
                const std::set<std::string>& formats, const SauceCredits& credits, exporter::PaletteRule palette) {
  // Goes through the table of block files in its own order, which is thus the order of item.files
  // and of each block's files in index.json.
  for (const exporter::BlockFile& file : exporter::kBlockFiles) {
    if (!formats.contains(std::string(file.format))) continue;
    // A picture is judged by picturesToo alone, the other kinds by documentsOnly: a menu screen
    // skips a file for documents only, a document skips none.
    if (item.kind == ExportItem::Kind::Picture ? !file.picturesToo : file.documentsOnly && item.kind != ExportItem::Kind::Document) continue;
    // The name is relative to the export's folder and joined with "/", so the same string serves
    // for writing and for the lists and sums later.
    const std::string name = std::string(file.folder) + "/" + item.stem + std::string(file.extension);
    writeBlockFile(file, item, issue, folder / name, credits, palette);
    item.files.push_back(name);
  }
}

// A BCP 47 language tag's form: a language of 2 to 8 letters, then subtags of 1 to 8 letters
// or digits, each after a hyphen.
bool isLanguageTag(const std::string& tag) {
  // Cuts the tag at its hyphens and tests each piece. "pt-BR" gives "pt" (0 to 2), then "BR" (3 to
  // 5), whose end is the tag's and so accepts it. "en-" leaves an empty piece after the hyphen and
  // is refused, as is an empty tag. The casts to unsigned char matter: isalpha and isalnum are
  // undefined for negative values.
  std::size_t start = 0;
  for (int part = 0;; ++part) {
    const std::size_t end = std::min(tag.find('-', start), tag.size());
    const std::string_view sub(tag.data() + start, end - start);
    const bool letters = std::all_of(sub.begin(), sub.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
    const bool alnum = std::all_of(sub.begin(), sub.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
    if (sub.empty() || sub.size() > 8 || (part == 0 ? !letters || sub.size() < 2 : !alnum)) return false;
    if (end == tag.size()) return true;
    start = end + 1;
  }
}

// The options of the command as the person gave them, each a word, for the edition to say how
// it was made: letters of any script as given; a control code or broken UTF-8 as printable()
// shows it.
std::vector<std::string> optionsGiven(const std::vector<std::string_view>& args, const std::vector<std::string>& operands) {
  // Keeps the order of the command line and leaves out the operands, found by comparing their
  // text.
  std::vector<std::string> words;
  for (std::string_view a : args) {
    if (std::find(operands.begin(), operands.end(), a) != operands.end()) continue;
    // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
    // controls, and letters beyond ASCII would not pass as given.
    const bool plain = isUtf8(a) && std::none_of(a.begin(), a.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    words.push_back(plain ? std::string(a) : printable(a));
  }
  return words;
}

// A date of the calendar as CCYYMMDD.
bool validSauceDate(const std::string& d) {
  // Length and digits come first, so that the stoi calls below cannot throw.
  if (d.size() != 8 || !std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  const int year = std::stoi(d.substr(0, 4));
  const int month = std::stoi(d.substr(4, 2));
  const int day = std::stoi(d.substr(6, 2));
  // The month must be known to be 1 to 12 before it picks an element of kDays.
  if (month < 1 || month > 12 || day < 1) return false;
  // 20000229 passes, since 2000 divides by 400; 19000229 does not, since 1900 divides by 100 but
  // not by 400.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace

// Checks every option before it reads the issue, and the issue and target before it writes. The
// export then grows in a partial folder: blocks first, then the HTML edition, FILE_ID.DIZ,
// index.json, the zip and the sums, each needing files written before it. Only at the end is the
// folder put in the target's place. Returns the command's exit code.
int exportIssue(const std::vector<std::string_view>& args) {
  // Before any real work: an interrupt at any moment from here on ends the export with its
  // sentence, at the latest between two blocks, and leaves nothing.
  catchInterrupts();
  const Command& command = commandNamed("export");
  Arguments given;
  // A value here means that the command is already over, and is its exit code.
  if (auto done = takeArguments(command, args, given)) return *done;
  // The issue file comes first, the export's folder second. Both are read below without another
  // count, relying on takeArguments.
  const std::vector<std::string>& positional = given.operands;
  const bool force = given.has("--force");
  SauceCredits credits;
  for (const char* option : {"--author", "--group"}) {
    const auto name = given.value(option);
    if (!name) continue;
    // SAUCE holds code page 437: "Jürgen Möller" fits, an emoji or a control code does not.
    const auto inSauce = cp437OfUtf8(*name);
    // The limit counts code page 437 bytes, one a character, not UTF-8 bytes: "Jürgen Möller"
    // counts 13, though its UTF-8 takes 15. The credit itself is kept as UTF-8.
    if (!inSauce || inSauce->size() > 20) {
      std::string why = " (ASCII, and letters such as é, ß or Ñ)";
      // A name that fits the code page can only be too long, so its length is told. Otherwise the
      // first character at fault is named, and where codePointsOf gives nothing the sentence ends
      // without a detail.
      if (inSauce) {
        why += ", not " + std::to_string(inSauce->size());
      } else if (const auto points = codePointsOf(*name)) {
        for (char32_t c : *points) {  // the first character the code page lacks, named
          std::string one;
          appendUtf8(one, c);
          if (!cp437OfUtf8(one) || c < 0x20) {
            // A control character is mentioned but not printed, as it could act on the terminal.
            why += c >= 0x20 && c != 0x7F ? "; '" + one + "' is not one of them" : "; a control character is not one of them";
            break;
          }
        }
      }
      return refuse(std::string(option) + " takes up to 20 characters of code page 437" + why, kExitCommandLine);
    }
    (std::string_view(option) == "--author" ? credits.author : credits.group) = *name;
  }
  exporter::PaletteRule palette = exporter::PaletteRule::Shown;
  if (auto rule = given.value("--palette")) {
    if (*rule != "shown" && *rule != "file") {
      return refuse("--palette takes shown (as the reader shows them) or file (the stored values)", kExitCommandLine);
    }
    palette = *rule == "file" ? exporter::PaletteRule::Stored : exporter::PaletteRule::Shown;
  }
  const std::string reader = given.value("--reader").value_or("");
  // Asks whether the option was given, not whether the text is empty, so that an empty address
  // given by hand is tested too. Without the option, "" means no links to a reader.
  if (given.has("--reader") && !exporter::isReaderAddress(reader)) {
    return refuse("--reader takes the web edition's http:// or https:// address in UTF-8, without blanks or a #", kExitCommandLine);
  }
  const std::string site = given.value("--site").value_or("");
  // Page names are to follow this address; behind a ? they would become part of the query.
  if (given.has("--site") && (!exporter::isReaderAddress(site) || site.find('?') != std::string::npos)) {
    return refuse("--site takes the http:// or https:// address html/ is published at, in UTF-8, without blanks, a query or a #",
                  kExitCommandLine);
  }
  const std::string lang = given.value("--lang").value_or("en");
  if (!isLanguageTag(lang)) return refuse("--lang takes a language tag such as en, de or pt-BR, not '" + printable(lang) + "'", kExitCommandLine);
  if (auto date = given.value("--date")) {
    credits.date = *date;
    if (!validSauceDate(credits.date)) return refuse("--date takes a date of the calendar as CCYYMMDD, such as 19961231", kExitCommandLine);
  }
  std::set<std::string> formats;
  // The defaults stand only while --formats is absent: a given list replaces them and does not add
  // to them.
  for (const exporter::ExportFormat& f : exporter::kExportFormats) {
    if (f.byDefault) formats.insert(std::string(f.name));
  }
  if (auto list = given.value("--formats")) {
    formats.clear();
    std::stringstream names{*list + ","};  // the comma closes the last name, so that "text," has an empty one
    // An empty list has become a lone comma by now and would read as one empty name. Skipping the
    // loop lets the message for no format at all answer instead.
    for (std::string f; !list->empty() && std::getline(names, f, ',');) {
      if (f.empty()) return refuse("--formats names an empty format in '" + printable(*list) + "': give some of " + exporter::formatNames() + ", parted by commas", kExitCommandLine);
      if (exporter::findFormat(f) == nullptr) {
        return refuse("unknown format '" + printable(f) + "': the formats are " + exporter::formatNames(), kExitCommandLine);
      }
      formats.insert(f);
    }
    if (formats.empty()) return refuse("--formats names no format: give some of " + exporter::formatNames(), kExitCommandLine);
    // Only zip on its own widens to every format; "text,zip" zips the text files and what every
    // export holds.
    if (formats == std::set<std::string>{"zip"}) {  // the whole export, zipped
      for (const exporter::ExportFormat& f : exporter::kExportFormats) formats.insert(std::string(f.name));
    }
  }
  const std::filesystem::path target = exporter::exportTarget(positional[1]);
  exporter::holdForTest("before-work");  // (a test's: interrupts are caught by now)
  std::filesystem::path file;
  IssueBytes issue;
  const auto resolved = resolveIgnoringCase(positional[0]);
  if (resolved) file = *resolved;
  // Both ways of failing, a file not found and one that cannot be read as an issue, end as a
  // sentence in problem.
  auto problem = resolved ? readIssue(file, issue) : std::optional<std::string>("there is no issue file " + positional[0]);
  if (problem) {
    return refuse(*problem, kExitIssue);
  }
  std::error_code ec;
  // symlink_status does not follow a link, so even a link that points nowhere counts as existing
  // and needs --force.
  const bool targetExists = std::filesystem::symlink_status(target, ec).type() != std::filesystem::file_type::not_found;
  if (targetExists && !force) {
    return refuse(printable(target.string()) + " exists already; give --force to replace it", kExitExportDir);
  }
  // Replacing DIR must never take the issue with it: DIR is the issue file, or holds it.
  const auto issuePath = std::filesystem::weakly_canonical(file, ec);
  const auto targetPath = std::filesystem::weakly_canonical(target, ec);
  // Compares whole path components, not characters. With the target /a/b, the issue /a/b/x.exe
  // uses up all of the target, which therefore holds it; /a/bc/x.exe stops at b against bc and
  // does not.
  const auto [end, rest] = std::mismatch(targetPath.begin(), targetPath.end(), issuePath.begin(), issuePath.end());
  if (targetExists && end == targetPath.end()) {
    return refuse(printable(target.string()) + " is or holds the issue file being exported; export it elsewhere", kExitCommandLine);
  }
  (void)rest;
  // Comes after the last refusal above, so that a refused command removes nothing.
  exporter::removeStalePartials(target);

  try {
    // All writing below goes under partial.path() until place() at the end. The messages that
    // nothing was left behind rest on partial clearing itself away when it leaves scope unplaced.
    exporter::ExportFolder partial(target);
    auto items = exporter::exportItems(issue.bytes);
    const bool terminal = ::isatty(STDERR_FILENO) != 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Signals are only looked at here, between blocks, so a block once begun is finished. The
      // exit code follows the shell's custom of 128 plus the signal: 130 for SIGINT, which is 2.
      if (interruptSignal() != 0) {
        std::fprintf(stderr, "%sjubtool: interrupted; nothing was left behind\n", terminal ? "\n" : "");
        return 128 + interruptSignal();
      }
      // The carriage return redraws the count on one line. It is shown only on a terminal, so that
      // a log does not fill with it.
      if (terminal) std::fprintf(stderr, "\rexport: block %zu of %zu", i + 1, items.size());
      writeBlock(items[i], issue.bytes, partial.path(), formats, credits, palette);
      if (i == 0) exporter::holdForTest("after-a-block");
    }
    if (terminal) std::fputs("\n", stderr);
    // The values go by HtmlOptions' field order, with {} holding the issue's place until the next
    // statement. A site gets its closing slash here if it lacks one, but an empty one stays empty,
    // since that means no canonical links.
    exporter::HtmlOptions edition{formats, reader, palette, lang, site.empty() || site.ends_with("/") ? site : site + "/", credits, {}, optionsGiven(args, positional)};
    edition.issue = {file.filename().string(), issue.bytes.size(), exporter::sha256Of(issue.bytes), given.has("--include-issue")};
    exporter::FileSums sums(partial.path());
    std::vector<std::string> html;
    if (formats.contains("html")) {
      if (edition.issue.included) {
        // In a folder of its own: whatever its name, it takes no page's place.
        exporter::writeFile(partial.path() / "html" / "issue" / edition.issue.name, std::string(issue.bytes.begin(), issue.bytes.end()));
        html.push_back("html/issue/" + edition.issue.name);
      }
      // The blocks must be written by now: the pages link to the files listed in items and show
      // their sizes and sums.
      const auto pages = exporter::writeHtmlEdition(items, issue.bytes, partial.path(), edition, sums);
      html.insert(html.end(), pages.begin(), pages.end());
    }
    // html/ alone carries its files' sums, in the form sha256sum -c reads.
    if (formats.contains("html")) {
      // Written before its own name joins html, so it does not list itself; the sums file of the
      // whole export covers it.
      exporter::writeFile(partial.path() / "html" / "SHA256SUMS", exporter::sha256SumsLines(html, sums, "html/"));
      html.push_back("html/SHA256SUMS");
    }
    exporter::writeFile(partial.path() / "FILE_ID.DIZ", exporter::fileIdDiz(items, edition.issue.name, credits));
    // Every file of the export, in order, as index.json lists them and SHA256SUMS sums them.
    std::vector<std::string> every = html;
    for (const ExportItem& item : items) every.insert(every.end(), item.files.begin(), item.files.end());
    every.push_back("FILE_ID.DIZ");
    // Sorting makes the order in index.json and SHA256SUMS independent of the order of writing.
    std::sort(every.begin(), every.end());
    // Made from every before index.json is added to it, so the index lists all files so far but
    // not itself.
    exporter::writeFile(partial.path() / "index.json", indexJson(items, html, every, edition.issue, edition.exportedWith, credits, sums));
    // Beside index.json, every file's sum, its own and the zip's too (the zip holds all but
    // this file), as sha256sum -c reads them.
    every.push_back("index.json");
    // The zip comes after index.json, to hold it, and before SHA256SUMS, which needs the zip's
    // sum.
    if (formats.contains("zip")) {
      exporter::writeZipOf(partial.path(), "issue.zip", target.filename().string());
      every.push_back("issue.zip");
    }
    exporter::writeFile(partial.path() / "SHA256SUMS", exporter::sha256SumsLines(every, sums));

    // The last look at signals before the target is touched. Progress has already ended its line,
    // so no newline is needed first.
    if (interruptSignal() != 0) {
      std::fprintf(stderr, "jubtool: interrupted; nothing was left behind\n");
      return 128 + interruptSignal();
    }
    // A value is the sentence saying why the folder could not be put in place; force lets it
    // replace an existing target.
    if (auto notPlaced = partial.place(force)) {
      return refuse(*notPlaced, kExitExportDir);
    }
    std::size_t files = html.size() + 3;  // (index.json, SHA256SUMS, FILE_ID.DIZ)
    for (const ExportItem& item : items) files += item.files.size();
    std::printf("exported %zu blocks into %s: %zu files\n", items.size(), target.c_str(), files);
    return 0;
  } catch (const std::exception& e) {
    // Failures thrown while writing, such as an ExportError from the zip, end here as one sentence
    // and an exit code; partial has left scope by then.
    return refuse(std::string(e.what()) + "; nothing was left behind", kExitExportDir);
  }
}

}  // namespace jub::tools
