// The DAC: 256 colour entries of three 6-bit components.
//   3C8h write: write index i; then every three writes to 3C9h set red, green, blue of entry i
//               and move on to i + 1. 3C8h read: the index.
//   3C7h write: read index i; then every three reads of 3C9h give red, green, blue of entry i
//               and move on. 3C7h read: 0 after a write index, 3 after a read index.
// The DAC is not latched to the frame: an entry changed while the beam draws line n shows from
// line n + 1. For that the DAC keeps the entries as they were when the current frame began and
// a log of the changes made while it is drawn.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace jub {

class VgaDac {
 public:
  struct Change {
    int line;
    std::uint8_t index;
    std::uint8_t red, green, blue;
  };

  VgaDac() { log_.reserve(4096); }

  void writeWriteIndex(std::uint8_t index);
  void writeReadIndex(std::uint8_t index);
  std::uint8_t readWriteIndex() const { return writeIndex_; }
  std::uint8_t readState() const { return readMode_ ? 0x03 : 0x00; }
  // line: the scan line being drawn; frameHandedOut: the current frame has already been handed
  // out (the beam is past the start of vertical retrace), so the change belongs to the next one.
  // True when the write completed an entry and gave it a new colour.
  bool writeData(std::uint8_t value, int line, bool frameHandedOut);
  std::uint8_t readData();

  // BIOS mode 3: entries 0 to 3Fh receive the EGA colours, each primary bit 2Ah, each
  // secondary bit 15h; the rest is left alone.
  void loadTextColours(int line, bool frameHandedOut);

  const std::array<std::uint8_t, 768>& entries() const { return entries_; }
  const std::array<std::uint8_t, 768>& frameStartEntries() const { return frameStart_; }
  const std::vector<Change>& changesThisFrame() const { return log_; }
  // The frame has been handed out: what the DAC holds now is where the next frame begins.
  void beginFrame();

 private:
  bool setEntry(std::uint8_t index, const std::uint8_t rgb[3], int line, bool frameHandedOut);

  std::array<std::uint8_t, 768> entries_{};
  std::array<std::uint8_t, 768> frameStart_{};
  std::vector<Change> log_;
  std::uint8_t writeIndex_ = 0;
  std::uint8_t readIndex_ = 0;
  int writeComponent_ = 0;
  int readComponent_ = 0;
  std::uint8_t pending_[3] = {0, 0, 0};
  bool readMode_ = false;
};

}  // namespace jub
