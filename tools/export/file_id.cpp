/*
 * Builds the text of FILE_ID.DIZ as a list of lines. fileIdDiz counts the blocks by kind and puts
 * the issue name and credits through asciiOf before wrap, because wrap counts bytes as columns.
 * The list is cut to kDizLines before it is joined with DOS line ends.
 */
#include "tools/export/file_id.h"

#include <cctype>

#include "formats/cp437.h"
#include "places/places.h"
#include "tools/export/credits.h"

namespace jub::exporter {

std::string asciiOf(const std::string& text) {
  std::string out;
  // Where codePointsOf gives no value, the whole text becomes one '?'.
  for (char32_t c : codePointsOf(text).value_or(U"?")) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (const char* letters = asciiOfLetter(c)) {
      std::string base = letters;
      // A capital keeps its case: Ä as A, Æ as Ae.
      if (std::u32string(U"ÇÄÅÉÆÖÜÑ").find(c) != std::u32string::npos) base[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(base[0])));
      out += base;
    } else {
      out += '?';
    }
  }
  return out;
}

namespace {

// words wrapped at blanks into lines of at most kDizColumns (a longer word cut).
void wrap(const std::string& words, std::vector<std::string>& lines) {
  std::string line;
  std::size_t at = 0;
  while (at < words.size()) {
    std::size_t end = words.find(' ', at);
    if (end == std::string::npos) end = words.size();
    std::string word = words.substr(at, end - at);
    at = end + 1;
    // The pending line goes out first to keep the order. A word of 100 letters gives pieces of 44,
    // 44 and 12, and the 12 can share a line with the next word.
    while (word.size() > kDizColumns) {
      if (!line.empty()) lines.push_back(line), line.clear();
      lines.push_back(word.substr(0, kDizColumns));
      word = word.substr(kDizColumns);
    }
    // The 1 is the joining blank: a line of 30 takes a word of up to 13.
    if (!line.empty() && line.size() + 1 + word.size() > kDizColumns) lines.push_back(line), line.clear();
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
}

}  // namespace

std::string fileIdDiz(const std::vector<ExportItem>& items, const std::string& issueName, const SauceCredits& credits) {
  int documents = 0, menus = 0, pictures = 0;
  for (const ExportItem& item : items) {
    documents += item.kind == ExportItem::Kind::Document;
    menus += item.kind == ExportItem::Kind::MenuScreen;
    pictures += item.kind == ExportItem::Kind::Picture;
  }
  std::vector<std::string> lines{"JUB - an issue of the electronic magazine"};
  wrap(asciiOf(issueName) + ": " + std::to_string(documents) + " documents, " + std::to_string(menus) + " menus, " +
           std::to_string(pictures) + " pictures of 640 x 480",
       lines);
  if (!credits.author.empty()) wrap("Author: " + asciiOf(credits.author), lines);
  if (!credits.group.empty()) wrap("Group: " + asciiOf(credits.group), lines);
  // dateShown cuts at fixed places, so the date must be CCYYMMDD: 19960131 gives 1996-01-31.
  if (!credits.date.empty()) wrap("Date: " + dateShown(credits.date), lines);
  lines.push_back("");
  wrap("As text, ANSI, XBin, PNG and a web edition: open html/index.html.", lines);
  // Cuts from the end, so a very long name or credit costs the reading hint first.
  if (lines.size() > kDizLines) lines.resize(kDizLines);
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

}  // namespace jub::exporter
