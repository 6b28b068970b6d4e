// jubtool record's command line as a request: every option checked as far as it can be without
// a file (the codec table's ranges, the size, the memory plan), and the files it names told
// apart once the issue is found. record_command.cpp runs the request.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tools/command_line.h"
#include "tools/record/memory_plan.h"
#include "tools/record/muxer.h"
#include "tools/record/video_file.h"

namespace jub::tools {

struct RecordRequest {
  bool tour = false, printScript = false, force = false, master = false, verbose = false;
  int width = 1440, height = 1080;
  record::Codec codec = record::Codec::Lossless;
  record::VideoOptions options;
  record::MemoryPlan plan;
  record::MuxerKind muxer;
  std::optional<std::filesystem::path> issue;
  std::string scriptPath, outPath;  // "" for --tour, and for --print-script
  std::optional<std::string> chaptersPath;
};

// The command line as a request: nothing when it is to run, else the exit code it ends with
// (its sentence said).
std::optional<int> requestFrom(const Command& command, const Arguments& given, RecordRequest& out);

// The issue, the script, OUT and the chapters file are four files: one sentence when two of
// them are one (by device and inode where they stand, by name where not yet).
std::optional<std::string> filesApart(const RecordRequest& request, const std::filesystem::path& issueFile);

// Nothing stands at OUT or the chapters file that the recording may not replace (without
// --force, nothing at all): checked before, not after, the recording.
std::optional<Refusal> targetsFree(const RecordRequest& request);

}  // namespace jub::tools
