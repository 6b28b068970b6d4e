// Small helpers for driving an emulated PC from a test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <span>
#include <vector>

#include "platform/pc.h"

namespace jub::testing {

// Lets virtual time pass by reading an unused port until at least ns have gone by.
inline void spin(Pc& pc, std::uint64_t ns) {
  const std::uint64_t until = pc.now() + ns;
  while (pc.now() < until) pc.in(0x80);
}

inline std::uint64_t seconds(double s) { return static_cast<std::uint64_t>(s * 1e9); }

// The demo issue the build generated, read once: the issue every test reads the reader from.
const std::vector<std::uint8_t>& demoIssue();
// The varied issue (make-demo --varied): accents, lists, tables, code, diagrams, full documents.
const std::vector<std::uint8_t>& variedIssue();

// Both issues the build makes, for tests that must hold on more than the demo.
struct TestIssue {
  const char* name;  // "demo", "varied": a test's parameter name
  const char* dir;   // the folder holding its JUB.EXE
  const std::vector<std::uint8_t>& (*bytes)();
};
std::span<const TestIssue> testIssues();

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

}  // namespace jub::testing
