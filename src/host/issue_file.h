// The issue file as the host finds it, before the reader starts: what jub, jubtool and the web
// page check so that a person gets one sentence instead of a hang, a crash or a grey screen.
// A file is opened read-only without blocking (a FIFO or a device never stalls the check) and
// judged by what was opened: a regular file, at least an issue's size, its MZ header the
// issue's (signature, 98 pages with 409 bytes in the last, 32 header paragraphs). A real issue
// with damaged content still passes: the reader shows what the file holds, and `jubtool
// verify` is there to diagnose it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace jub {

class HostFile;

// One sentence naming what is wrong with file (named as the user gave it), or nothing.
std::optional<std::string> checkIssueAt(const std::filesystem::path& file);

// The same for the file JUB.EXE (in any case) of folder.
std::optional<std::string> checkIssueFile(const std::filesystem::path& folder);

// The file given as a person names it: the path itself, or else the entry of its folder whose
// name matches without regard to case, as DOS finds names. Nothing when neither exists.
std::optional<std::filesystem::path> resolveIgnoringCase(const std::filesystem::path& file);

// For checking an issue byte by byte: at most one issue's size of a regular file's bytes, and
// the file's whole size.
struct IssueBytes {
  std::vector<std::uint8_t> bytes;
  std::uint64_t fileSize = 0;
};
// Reads file into out, or returns one sentence saying why it is no file to check.
std::optional<std::string> readIssueBytes(const std::filesystem::path& file, IssueBytes& out);

// checkIssueAt and the read in one opening: the file's bytes, judged by the bytes that arrived
// (a file swapped for a short one after a check is never read past what it gave).
std::optional<std::string> readIssue(const std::filesystem::path& file, IssueBytes& out);

// readIssue on a file already opened as f (named name): at most count bytes from its start.
// When count covers an issue the bytes that arrived are judged; when it covers only the
// header, the file's size and its header.
std::optional<std::string> readIssueFrom(HostFile& f, const std::filesystem::path& name, IssueBytes& out, std::size_t count);

// The judgement readIssue makes of the bytes read from the file named name.
std::optional<std::string> judgeIssueBytes(const std::string& name, std::span<const std::uint8_t> bytes);

}  // namespace jub
