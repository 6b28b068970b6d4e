/*
 * Keeps the codecs in one constant table, finds a row by enum value or by word, and judges a
 * preset against a row the caller has already found. The rows hold views of the constant arrays
 * above them and are handed out by reference or pointer, so nothing is copied and callers own
 * nothing.
 */
#include "tools/record/codecs.h"

#include <algorithm>
#include <array>

#include "platform/ascii.h"

namespace jub::record {

namespace {

constexpr EncoderRow kFfv1[] = {{"ffv1", "", "", ""}};
constexpr EncoderRow kX264[] = {{"libx264", "crf", "preset", "veryfast"}};
constexpr EncoderRow kAv1[] = {{"libsvtav1", "crf", "preset", "10"}, {"libaom-av1", "crf", "cpu-used", "8"}};

constexpr std::string_view kX264Presets[] = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                             "medium",    "slow",      "slower",   "veryslow", "placebo"};

constexpr std::string_view kLosslessFiles[] = {"mov", "mkv"};  // FFmpeg's QuickTime muxer takes no AV1
constexpr std::string_view kH264Files[] = {"mp4", "mov", "mkv"};
constexpr std::string_view kAv1Files[] = {"mp4", "mkv", "webm"};

// Values match CodecRow's fields by position, so a field added in the middle of the struct needs a
// value at the same place in every row.
const std::array<CodecRow, 3> kCodecs = {{
    {Codec::Lossless, "lossless", "lossless (FFV1)", "FFV1, bit-exact RGB", kFfv1, 0, 0, {}, -1, "", "", false, kLosslessFiles,
     ".mov", false, -1},
    {Codec::H264, "h264", "h264", "", kX264, 51, 18, kX264Presets, -1,
     "x264's: ultrafast, superfast, veryfast, faster, fast, medium, slow, slower, veryslow or placebo", "x264's preset", true,
     kH264Files, ".mp4 or .mov", true, 1},
    {Codec::Av1, "av1", "av1", "", kAv1, 63, 30, {}, 13, "SVT-AV1's 0 (slowest) to 13 (fastest)", "SVT-AV1's 0 to 13", false,
     kAv1Files, ".mp4, .mkv or .webm", false, -1},
}};

}  // namespace

std::span<const CodecRow> codecTable() { return kCodecs; }

// A value with no row falls back to the first one, lossless, so the reference is valid in any
// case.
const CodecRow& codecRow(Codec codec) {
  for (const CodecRow& row : kCodecs) {
    if (row.codec == codec) return row;
  }
  return kCodecs.front();
}

// The match is exact and case-sensitive: H264 finds nothing.
const CodecRow* codecNamed(std::string_view name) {
  for (const CodecRow& row : kCodecs) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

std::optional<std::string> checkPreset(const CodecRow& row, std::string_view preset) {
  const std::string quoted = "'" + printable(std::string(preset)) + "'";
  if (!row.namedPresets.empty()) {
    if (std::find(row.namedPresets.begin(), row.namedPresets.end(), preset) != row.namedPresets.end()) return std::nullopt;
    return "--preset takes one of " + std::string(row.presetsSaid) + ", not " + quoted;
  }
  // The limit of three digits keeps std::stoi within range, and a sign or space is refused. With a
  // highest preset of 13, 007 passes as 7 and 14 fails.
  const bool digits = !preset.empty() && preset.size() <= 3 && preset.find_first_not_of("0123456789") == std::string_view::npos;
  // Where highestPreset is -1, even 0 is too high, so no number passes.
  if (digits && std::stoi(std::string(preset)) <= row.highestPreset) return std::nullopt;
  return "--preset takes " + std::string(row.presetsSaid) + ", not " + quoted;
}

}  // namespace jub::record
