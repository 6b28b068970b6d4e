// A file written beside its target: its hidden name, the permissions a new file gets, put in
// place only over what may be replaced, gone when it was not, and partials of a process that
// has gone taken away.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "formats/file_beside.h"
#include "support/pc_helpers.h"

namespace jub {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FileBesideTest, AHiddenNameBesideTheTargetWithTheModeANewFileGets) {
  const testing::TempDir dir;
  for (const mode_t mask : {022, 077, 002}) {
    SCOPED_TRACE(mask);
    const mode_t before = umask(mask);
    FileBeside file(dir.path() / "out.txt");
    umask(before);
    ASSERT_TRUE(file.made());
    EXPECT_EQ(file.path().parent_path(), dir.path());
    const std::string name = file.path().filename().string();
    EXPECT_EQ(name.rfind(".out.txt.partial-" + std::to_string(getpid()) + "-", 0), 0u) << name;
    struct stat st {};
    ASSERT_EQ(stat(file.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << "as a file the program wrote itself, not mkstemp's 0600";
  }
  const std::string longName(250, 'n');
  FileBeside file(dir.path() / longName);
  ASSERT_TRUE(file.made());
  EXPECT_EQ(file.path().filename().string().rfind(".jub-partial-", 0), 0u) << "a name too long for its own prefix";
}

TEST(FileBesideTest, PutInPlaceOnlyOverWhatMayBeReplacedAndGoneWhenNot) {
  const testing::TempDir dir;
  const fs::path target = dir.path() / "t";
  struct Case {
    const char* name;
    void (*make)(const fs::path&);  // what stands at the target first
    bool replace;
    bool placed;
    const char* problem;  // a part of the sentence
  };
  const Case cases[] = {
      {"nothing there", [](const fs::path&) {}, false, true, ""},
      {"a file there, not to be replaced", [](const fs::path& t) { std::ofstream(t) << "old"; }, false, false, "appeared meanwhile; it was kept"},
      {"a file there, replaced", [](const fs::path& t) { std::ofstream(t) << "old"; }, true, true, ""},
      {"a folder there", [](const fs::path& t) { fs::create_directory(t); }, true, false, "is a folder, which is never replaced"},
      {"a FIFO there", [](const fs::path& t) { mkfifo(t.c_str(), 0600); }, true, false, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(target);
    c.make(target);
    fs::path partial;
    {
      FileBeside file(target);
      ASSERT_TRUE(file.made());
      partial = file.path();
      std::ofstream(file.path()) << "new";
      std::string problem;
      EXPECT_EQ(file.putInPlace(c.replace, problem), c.placed);
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
    EXPECT_FALSE(fs::exists(partial)) << "placed or removed, never left";
    if (c.placed) {
      EXPECT_EQ(contents(target), "new");
    } else if (fs::is_regular_file(target)) {
      EXPECT_EQ(contents(target), "old") << "what stood there is kept";
    }
  }
  // A symbolic link is replaced, not followed: what it points at stays as it was.
  fs::remove_all(target);
  std::ofstream(dir.path() / "pointed") << "pointed";
  fs::create_symlink(dir.path() / "pointed", target);
  FileBeside file(target);
  std::ofstream(file.path()) << "new";
  std::string problem;
  EXPECT_TRUE(file.putInPlace(true, problem)) << problem;
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(contents(target), "new");
  EXPECT_EQ(contents(dir.path() / "pointed"), "pointed");
}

TEST(FileBesideTest, OnlyPartialsOfAProcessThatHasGoneAreStale) {
  const testing::TempDir dir;
  const fs::path target = dir.path() / "issue.zip";
  // A process that has certainly gone: one this test started and waited for.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string g = std::to_string(gone), mine = std::to_string(getpid());
  const std::pair<std::string, bool> names[] = {
      {".issue.zip.partial-" + g + "-AbC123", true},   // its own name, the writer gone
      {".jub-partial-" + g + "-xYz789", true},         // the short name
      {".issue.zip.partial-" + mine + "-AbC123", false},  // still being written
      {".other.zip.partial-" + g + "-AbC123", false},  // another target's
      {".issue.zip.partial-" + g + "-AbC12", false},   // not a partial's name
      {".issue.zip.partial-" + g + "AbC1234", false},
      {"issue.zip.partial-" + g + "-AbC123", false},   // not hidden
  };
  for (const auto& [name, stale] : names) std::ofstream(dir.path() / name) << "x";
  const auto removed = FileBeside::removeStale(target);
  EXPECT_EQ(removed.size(), 2u);
  for (const auto& [name, stale] : names) EXPECT_EQ(!fs::exists(dir.path() / name), stale) << name;
}

}  // namespace
}  // namespace jub
