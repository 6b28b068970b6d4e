// The codecs a recording may use, one row each: the word --codec takes, the name sentences
// use, the libavcodec encoders tried in order (each with its own option names and defaults),
// the constant rate factor's range and default, the presets, whether it takes 4:4:4 chroma,
// the files that may hold it, and the shape of its encoding (whether it is coded in segments
// side by side, and the B-frames a segment's encoder puts in a row). The command line and its
// --help, the muxer's choice of file, the encoders and the memory plan all read this table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace jub::record {

enum class Codec { Lossless, H264, Av1 };
// The colour planes of h264 and AV1: 4:2:0 (every player plays it), or for h264 4:4:4 (High
// 4:4:4: the 9-dot text's colours unsmeared, red on blue as sharp as the rest).
enum class Chroma { Yuv420, Yuv444 };

// One libavcodec encoder of a codec: its name, and the private options that set the constant
// rate factor and the preset ("" where it has none), with the preset it gets by default.
struct EncoderRow {
  std::string_view name;
  std::string_view crfOption, presetOption, defaultPreset;
};

struct CodecRow {
  Codec codec;
  std::string_view name;   // --codec's word
  std::string_view label;  // in sentences
  std::string_view summary;  // in --help, for a codec without a rate factor
  std::span<const EncoderRow> encoders;  // tried in this order; the first found codes
  int highestCrf = 0;      // the rate factor from 0 to this (0: the codec takes none)
  int defaultCrf = 0;
  // Presets: named (x264's, fastest first), or whole numbers from 0 to highestPreset.
  std::span<const std::string_view> namedPresets;
  int highestPreset = -1;  // -1: the codec takes no preset
  std::string_view presetsSaid;  // the presets as --preset's sentence names them
  std::string_view presetHelp;   // and as --help names them
  bool fullChroma = false;       // takes --chroma 444
  std::span<const std::string_view> extensions;  // the files that may hold it
  std::string_view advice;       // the files a sentence suggests when another was named
  bool inSegments = false;       // at the frames' own times, coded in segments side by side
  int segmentBFrames = -1;       // B-frames in a row in a segment's encoder (-1: the preset's)
};

// Every codec, the default first.
std::span<const CodecRow> codecTable();
const CodecRow& codecRow(Codec codec);
// The row --codec names, or nothing.
const CodecRow* codecNamed(std::string_view name);
// Whether the codec takes preset, or one sentence saying why not.
std::optional<std::string> checkPreset(const CodecRow& row, std::string_view preset);

}  // namespace jub::record
