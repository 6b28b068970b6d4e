// The exporter's readers of outside bytes: the table of places (labels and titles read from
// the issue's menu screens and documents) on an issue whose main menu screen and introduction
// hold the input, and the text, ANSI and HTML writers on the input as cells.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "container/blocks.h"
#include "container/catalogue.h"
#include "tools/export/export_items.h"
#include "tools/export/formats.h"
#include "tools/export/html_edition.h"
#include "tools/export/prose_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jub;
  // The demo issue where scripts/fuzz runs (the repository's top), else blanks.
  static std::vector<std::uint8_t> issue = [] {
    std::ifstream in("build/release/demo/JUB.EXE", std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    bytes.resize(kContainerSize, 0x20);
    return bytes;
  }();
  const std::uint32_t screen = menu(MenuId::MainMenu).layout.screenOffset;
  std::copy_n(data, std::min<std::size_t>(size, kScreenBytes), issue.begin() + screen);
  std::copy_n(data, std::min<std::size_t>(size, kIntroductionDocument.documentLength),
              issue.begin() + kIntroductionDocument.documentOffset);
  (void)exporter::exportItems(issue);
  // A short file: the table reads no byte past its end.
  (void)exporter::exportItems(std::span(data, size));
  const std::span<const std::uint8_t> cells(data, size - size % kRowBytes);
  (void)exporter::textOf(cells);
  (void)exporter::ansiOf(cells, std::string(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 40))).bytes;
  (void)exporter::cellsAsHtml(cells, {{0, 0, 5, "a.html"}, {1, 78, 9, "b.html"}});
  (void)exporter::proseText(exporter::proseOf(cells));
  (void)exporter::xbinOf(cells);
  return 0;
}
