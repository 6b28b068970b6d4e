// The folder an export writes: made beside its target under a hidden name, and put in the
// target's place only when complete, so that nothing the user has is lost and nothing is left.
//   Partial folder: .NAME.partial-XXXXXX (or .jub-partial-XXXXXX where NAME is too long for
//   that), with the permissions a new folder gets (umask), holding a marker file .jub-export
//   with the exporting process's id and NAME. A partial folder whose process has gone (it was
//   killed) is stale: the next export to the same target removes it.
//   Placing, without replace: the folder goes to the target only where nothing stands, at the
//   moment it goes (a folder made there during the export is kept). With replace: what stands
//   there moves aside first, the new folder takes its place, and only then is the old one
//   removed; if the new one cannot take its place, the old one is put back.
// A test may hold the export at the two moments of placing (JUB_TEST_HOLD_FOLDER: the export
// makes NAME.ready there and waits for NAME.go, for NAME before-placing and after-moving-aside).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace jub::exporter {

// The marker file inside a folder being written, which the finished export leaves out.
inline constexpr char kPartialMarker[] = ".jub-export";

class ExportFolder {
 public:
  // Throws ExportError when no folder can be made beside target.
  explicit ExportFolder(const std::filesystem::path& target);
  ~ExportFolder();
  ExportFolder(const ExportFolder&) = delete;
  ExportFolder& operator=(const ExportFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Puts the folder at the target. Nothing on success, else one sentence that says what is
  // at the target and what was kept; the partial folder is removed either way.
  std::optional<std::string> place(bool replace);

 private:
  std::filesystem::path target_;
  std::filesystem::path path_;
  bool placed_ = false;
};

// The target as given, without the trailing separators that name the same folder ("new/").
std::filesystem::path exportTarget(const std::string& given);

// Where a test asks for it (JUB_TEST_HOLD_FOLDER names a folder), the export says it has come
// to moment (MOMENT.ready in that folder) and waits there until the test lets it go on
// (MOMENT.go), 60 s at the most; otherwise nothing.
void holdForTest(const char* moment);

// Removes the stale partial folders of exports to target (their process has gone).
void removeStalePartials(const std::filesystem::path& target);

}  // namespace jub::exporter
