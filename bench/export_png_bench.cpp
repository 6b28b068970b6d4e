// The PNG of one long document (157 lines) as `jubtool export` makes it: drawn by the reader's
// renderer and written as a PNG file. bench/export_bench.sh sets it beside ansilove.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "container/catalogue.h"
#include "formats/png.h"
#include "tools/demo/demo_issue.h"
#include "tools/export/block_files.h"

namespace {

void ExportPngOfALongDocument(benchmark::State& state) {
  const auto issue = jub::demo::makeDemoIssue();
  const auto doc = jub::menu(jub::MenuId::GuideAMenu).entries[0].document;
  const auto block = std::span(issue).subspan(doc.documentOffset, doc.documentLength);
  const auto out = std::filesystem::temp_directory_path() / "jub-export-bench.png";
  for (auto _ : state) jub::writePng(jub::exporter::imageOf(block), out);
  std::filesystem::remove(out);
}
BENCHMARK(ExportPngOfALongDocument)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
