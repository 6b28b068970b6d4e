// libFuzzer target: the exporter's readers of a block's cells (the input's whole rows, at most
// a document's 40,000 bytes): each file of a block (the text, the reading text, the ANSI file
// and its SAUCE record read back, the XBin file, the image) and the HTML page with bars over it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "container/blocks.h"
#include "tools/export/block_files.h"
#include "tools/export/export_formats.h"
#include "tools/export/html_edition.h"
#include "formats/prose_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jub;
  const std::size_t length = std::min<std::size_t>(size - size % kRowBytes, 40'000);
  const std::span<const std::uint8_t> cells(data, length);
  const std::size_t rows = length / kRowBytes;
  // One file of a block an input, as the export's table lists them, or the HTML page, picked
  // by the byte after the whole rows (or the first), so that the fuzzer's time goes to what a
  // format reads rather than to writing every file each time.
  const std::size_t pick = size == 0 ? 0 : data[length < size ? length : 0] % (exporter::kBlockFiles.size() + 1);
  const std::string_view folder = pick < exporter::kBlockFiles.size() ? exporter::kBlockFiles[pick].folder : "html";
  if (folder == "text") {
    (void)textOf(cells);
  } else if (folder == "prose") {
    (void)proseText(proseOf(cells));
  } else if (folder == "ansi") {
    const std::string title(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 40));
    const AnsiFile ansi = ansiOf(cells, title);
    const auto sauce = readSauce(std::span(reinterpret_cast<const std::uint8_t*>(ansi.bytes.data()), ansi.bytes.size()));
    if (!sauce || sauce->width != kColumns || sauce->lines != rows || sauce->title.size() > 35) __builtin_trap();
    for (const auto& b : ansi.blanked) {
      if (ansiCarries(b.code) || static_cast<std::size_t>(b.row) >= rows) __builtin_trap();
    }
  } else if (folder == "xbin") {
    if (exporter::xbinOf(cells, "").size() < length) __builtin_trap();  // every cell is in it
  } else if (folder == "png") {
    if (exporter::imageOf(cells).height != static_cast<int>(rows) * 16) __builtin_trap();  // every row drawn
  } else {
    (void)exporter::cellsAsHtml(cells, {{0, 0, 5, "a.html"}, {1, 78, 9, "b.html"}});
  }
  return 0;
}
