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
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

const std::vector<std::uint8_t>& demoIssue() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::ifstream in(std::filesystem::path(JUB_DEMO_DIR) / "JUB.EXE", std::ios::binary);
    std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (b.empty()) throw std::runtime_error("the demo issue is missing from " JUB_DEMO_DIR);
    return b;
  }();
  return bytes;
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

}  // namespace jub::testing
