/*
 * Turns a recording's parsed arguments into a RecordRequest and stops at the first thing that does
 * not hold, with one sentence for it. requestFrom comes first, before the issue is opened: it
 * settles the flags, the size and the encoder's options, works out the memory plan from them, then
 * assigns the operands and picks the muxer. filesApart needs the issue's path, so the caller runs
 * it once the issue is open, and targetsFree after it, before the recording starts. The request is
 * filled in step by step, so a refused one is left half filled and must not be run.
 */
#include "tools/record_request.h"

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

#include "formats/file_beside.h"
#include "platform/ascii.h"
#include "tools/command_inputs.h"
#include "tools/record/codecs.h"

namespace jub::tools {

namespace {

// WIDTHxHEIGHT, digits only (no sign, blank or second x), each within its bounds.
bool parseSize(std::string_view s, int& width, int& height) {
  // Five digits at most keep the sum within an int (99999 at the highest), so the bounds below are
  // compared with the number as typed.
  const auto number = [](std::string_view digits, int& out) {
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
    out = 0;
    for (char c : digits) out = out * 10 + (c - '0');
    return true;
  };
  if (s == "4k") {  // 2160 lines, as video sites count 4K, in the 4:3 box
    width = 2880, height = 2160;
    return true;
  }
  // The split is at the first x. In 640x480x2 the height's text is 480x2, which is refused for its
  // x; an empty side, as in 640x, is refused too.
  const std::size_t x = s.find('x');
  int w = 0, h = 0;
  if (x == std::string_view::npos || !number(s.substr(0, x), w) || !number(s.substr(x + 1), h)) return false;
  // Both sides must be even: 4:2:0 chroma keeps one sample for each 2 x 2 pixels. 641x480 is
  // within the bounds but refused. The caller's width and height are written only after this
  // passes.
  if (w < 64 || h < 48 || w > 7680 || h > 4320 || w % 2 != 0 || h % 2 != 0) return false;
  width = w, height = h;
  return true;
}

// The names of the codecs of the table that pass, as a sentence lists them ("a, b or c").
template <typename Pass>
std::string codecsThat(Pass pass) {
  std::vector<std::string> names;
  for (const record::CodecRow& row : record::codecTable()) {
    if (pass(row)) names.push_back(std::string(row.name));
  }
  return listed(names, " or ");
}

// --codec, --chroma, --crf, --preset, --threads, --cfr and --silent-audio into the request; one
// sentence for a value the codec cannot take.
std::optional<std::string> encoderOptions(const Arguments& given, RecordRequest& out) {
  // The three-digit limit comes before std::stoi, which would throw on a number too large for an
  // int. value is written even when it is out of range, so a caller must refuse on false and not
  // use it.
  const auto whole = [](const std::string& text, int lowest, int highest, int& value) {
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::stoi(text);
    return value >= lowest && value <= highest;
  };
  if (auto name = given.value("--codec")) {
    const record::CodecRow* row = record::codecNamed(*name);
    if (row == nullptr) return "--codec takes " + codecsThat([](const auto&) { return true; }) + ", not '" + printable(*name) + "'";
    // Naming the lossless codec beside --master is accepted, since it changes nothing.
    if (out.master && row->codec != record::Codec::Lossless) return "--master is lossless; it takes no --codec " + *name;
    out.codec = row->codec;
  }
  // Looked up after --codec is settled, so the checks below hold against the codec chosen, or the
  // request's default when none was named, whatever the order on the command line.
  const record::CodecRow& row = record::codecRow(out.codec);
  record::VideoOptions& options = out.options;
  if (auto planes = given.value("--chroma")) {
    if (*planes != "420" && *planes != "444") return "--chroma takes 420 or 444, not '" + printable(*planes) + "'";
    if (*planes == "444" && !row.fullChroma) return "--chroma 444 is for --codec " + codecsThat([](const auto& r) { return r.fullChroma; });
    if (*planes == "444") options.chroma = record::Chroma::Yuv444;
  }
  if (auto crf = given.value("--crf")) {
    int value = 0;
    // A highest crf of 0 in the table marks a codec that takes none.
    if (row.highestCrf == 0) {
      return "--crf is for --codec " + codecsThat([](const auto& r) { return r.highestCrf > 0; }) + " (" + std::string(row.name) +
             " keeps every pixel)";
    }
    if (!whole(*crf, 0, row.highestCrf, value)) return "--crf takes a whole number from 0 to " + std::to_string(row.highestCrf) + ", not '" + printable(*crf) + "'";
    options.crf = value;
  }
  if (auto preset = given.value("--preset")) {
    // Here 0 is a real highest preset, so a negative number marks a codec without numbered ones; a
    // codec may have named presets instead.
    if (row.highestPreset < 0 && row.namedPresets.empty()) {
      return "--preset is for --codec " + codecsThat([](const auto& r) { return r.highestPreset >= 0 || !r.namedPresets.empty(); });
    }
    if (auto refused = record::checkPreset(row, *preset)) return refused;
    options.preset = *preset;
  }
  if (auto threads = given.value("--threads")) {
    if (!whole(*threads, 1, 256, options.threads)) return "--threads takes a whole number from 1 to 256, not '" + printable(*threads) + "'";
  }
  if (auto rate = given.value("--cfr")) {
    if (!whole(*rate, 1, 240, options.cfrRate)) return "--cfr takes frames a second, a whole number from 1 to 240, not '" + printable(*rate) + "'";
  }
  options.silentAudio = given.has("--silent-audio");
  return std::nullopt;
}

}  // namespace

// The command line as a request: nothing when it is to run, else the exit code it ends with
// (its sentence said).
std::optional<int> requestFrom(const Command& command, const Arguments& given, RecordRequest& out) {
  out.tour = given.has("--tour"), out.printScript = given.has("--print-script"), out.force = given.has("--force");
  out.master = given.has("--master"), out.verbose = given.has("--verbose");
  if (out.master && given.value("--size")) {
    return refuse("--master codes each frame at the display's own size; --size is for a presented video", kExitCommandLine);
  }
  if (out.master && given.value("--cfr")) {
    return refuse("--master keeps every frame at its own time; --cfr is for a presented video", kExitCommandLine);
  }
  if (auto size = given.value("--size"); size && !parseSize(*size, out.width, out.height)) {
    return refuse("--size takes WIDTHxHEIGHT, even numbers from 64x48 to 7680x4320, or 4k, not '" + printable(*size) + "'",
                  kExitCommandLine);
  }
  // Has to follow out.master, which it reads, and precede the memory plan, which takes the codec
  // and options it sets.
  if (auto problem = encoderOptions(given, out)) return refuse(*problem, kExitCommandLine);
  std::uint64_t memory = record::kDefaultMemoryBytes;
  if (auto text = given.value("--memory")) {
    const unsigned long long mib = std::strtoull(text->c_str(), nullptr, 10);
    // strtoull gives 0 for text without a number and its largest value on overflow, so both fall
    // outside the range. The search for other characters catches what it would let pass, such as
    // 512MB, read as 512.
    if (mib < 128 || mib > (1ull << 20) || text->find_first_not_of("0123456789") != std::string::npos) {
      return refuse("--memory takes MiB, a whole number from 128 to 1048576, not '" + printable(*text) + "'", kExitCommandLine);
    }
    // MiB to bytes: 128 becomes 134217728, and the highest, 1048576, becomes 2 to the 40th, which
    // needs the 64-bit type.
    memory = mib << 20;
  }
  // hardware_concurrency may return 0 when the count is unknown; the plan then gets one core.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const auto plan = out.master ? record::planMasterMemory(memory, cores)
                               : record::planMemory(out.codec, out.width, out.height, memory, cores, out.options);
  if (!plan && out.master) return refuse("a master needs more than the " + std::to_string(memory >> 20) + " MiB allowed (--memory MIB raises it)", kExitCommandLine);
  if (!plan) return refuse(record::doesNotFit(out.codec, out.width, out.height, memory, cores, out.options), kExitCommandLine);
  out.plan = *plan;
  if (auto file = given.value("--issue")) out.issue = *file;
  const std::vector<std::string>& positional = given.operands;
  // SCRIPT and OUT make two operands; --tour takes away the first and --print-script the second,
  // so the two together want none. The count is exact, which is what makes positional[0] and
  // back() valid below.
  const std::size_t wanted = (out.tour ? 0 : 1) + (out.printScript ? 0 : 1);
  if (positional.size() != wanted || (out.printScript && !out.tour)) {
    return refuseCommandLine(command, out.printScript && !out.tour ? "--print-script goes with --tour" : "give SCRIPT or --tour, and OUT");
  }
  if (!out.tour) out.scriptPath = positional[0];
  if (!out.printScript) out.outPath = positional.back();
  out.chaptersPath = given.value("--chapters");
  // A printed script has no OUT, so there is no file name to choose a muxer by, and out.muxer
  // keeps its default.
  if (out.printScript) return std::nullopt;
  if (auto problem = record::muxerFor(out.outPath, out.codec, out.muxer)) return refuse(*problem, kExitCommandLine);
  return std::nullopt;
}

// The issue, the script, OUT and the chapters file are four files: one sentence when two of
// them are one (what is written would replace what is read, or the video its own chapters).
std::optional<std::string> filesApart(const RecordRequest& request, const std::filesystem::path& issueFile) {
  struct Named {
    const char* role;
    std::string path;
  };
  // The order here shapes the sentence: the later file is said to be the earlier one, as in "OUT
  // a.mkv is the issue file itself".
  std::vector<Named> files{{"the issue file", issueFile.string()}};
  if (!request.scriptPath.empty()) files.push_back({"the script", request.scriptPath});
  if (!request.outPath.empty()) files.push_back({"OUT", request.outPath});
  if (request.chaptersPath && !request.printScript) files.push_back({"--chapters", *request.chaptersPath});
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      if (sameFile(files[i].path, files[j].path)) {
        return std::string(files[j].role) + " " + printable(files[j].path) + " is " + files[i].role + " itself";
      }
    }
  }
  return std::nullopt;
}

// Nothing stands at OUT or the chapters file that the recording may not replace (without
// --force, nothing at all): checked before, not after, the recording.
std::optional<Refusal> targetsFree(const RecordRequest& request) {
  for (const std::optional<std::string>& written : {std::optional<std::string>(request.outPath), request.chaptersPath}) {
    if (!written) continue;
    std::error_code ec;
    // symlink_status looks at the link and not at its target, so a link that points nowhere still
    // counts as something standing there.
    if (!request.force && std::filesystem::symlink_status(*written, ec).type() != std::filesystem::file_type::not_found) {
      return Refusal{kExitRecordOut, printable(*written) + " exists; --force replaces it"};
    }
    // Asked with --force as well: force gives leave to replace a file, but not what notReplaceable
    // names.
    if (auto kept = FileBeside::notReplaceable(*written)) return Refusal{kExitRecordOut, *kept};
  }
  return std::nullopt;
}

}  // namespace jub::tools
