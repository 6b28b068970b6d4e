// A host without a window: runs the PC as fast as it can, feeds the key events of a script at
// their virtual times and keeps the frames the script asks for. A shot at time t is the frame
// on screen at t: the last one finished before t.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/host.h"
#include "host/script.h"
#include "platform/frame.h"

namespace jub {

class ScriptHost : public Host {
 public:
  struct TakenShot {
    std::uint64_t atNs;
    std::string file;
    Frame frame;
  };

  // shotFolder: where shots with a file name are written as PNG (nothing is written when empty);
  // a shot written there keeps no frame in shots(). A shot that cannot be written: PngError.
  // runLimitNs: virtual time after the script's end at which the program counts as stuck.
  explicit ScriptHost(Script script = {}, std::filesystem::path shotFolder = {},
                      std::uint64_t runLimitNs = 600ull * 1'000'000'000);

  void attach(Pc& pc) override;
  void atRetrace(Pc& pc) override;

  const std::vector<TakenShot>& shots() const { return taken_; }
  // Called for every shot as it is taken, after it is stored.
  void onShot(std::function<void(const TakenShot&)> callback) { onShot_ = std::move(callback); }

 private:
  Script script_;
  std::filesystem::path shotFolder_;
  std::uint64_t runLimitNs_;
  std::size_t nextShot_ = 0;
  std::vector<TakenShot> taken_;
  std::function<void(const TakenShot&)> onShot_;
};

class ScriptStuck : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace jub
