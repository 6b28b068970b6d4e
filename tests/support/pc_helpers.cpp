/*
 * Gives tests their files: temporary folders that live as long as their object, and the generated
 * issues, each loaded on first use and then shared by reference for the rest of the run.
 */
#include "support/pc_helpers.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace jub::testing {

TempDir::TempDir() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() / ("jub-test-" + std::to_string(rd()));
    // False means the folder already exists; another name is tried, so two objects never share a
    // folder.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

namespace {
std::vector<std::uint8_t> readIssue(const std::filesystem::path& dir) {
  std::ifstream in(dir / "JUB.EXE", std::ios::binary);
  std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A file that cannot be opened also reads as empty, so this catches both cases.
  if (b.empty()) throw std::runtime_error("no issue in " + dir.string());
  return b;
}
}  // namespace

const std::vector<std::uint8_t>& demoIssue() {
  static const std::vector<std::uint8_t> bytes = readIssue(JUB_DEMO_DIR);
  return bytes;
}

const std::vector<std::uint8_t>& variedIssue() {
  static const std::vector<std::uint8_t> bytes = readIssue(JUB_VARIED_DIR);
  return bytes;
}

std::span<const TestIssue> testIssues() {
  // Holds function pointers, so listing the issues reads neither file.
  static const TestIssue issues[] = {{"demo", JUB_DEMO_DIR, &demoIssue}, {"varied", JUB_VARIED_DIR, &variedIssue}};
  return issues;
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

}  // namespace jub::testing
