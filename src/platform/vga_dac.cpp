/*
 * Gathers component writes in pending_ until the third hands a whole colour to setEntry, which the
 * mode 3 colour load also calls directly. There the live entry is updated, and a change goes
 * either to the log with its scan line or into the frame's starting colours. beginFrame makes the
 * live entries the new starting point and empties the log.
 */
#include "platform/vga_dac.h"

namespace jub {

void VgaDac::writeWriteIndex(std::uint8_t index) {
  writeIndex_ = index;
  writeComponent_ = 0;
  readMode_ = false;
}

void VgaDac::writeReadIndex(std::uint8_t index) {
  readIndex_ = index;
  readComponent_ = 0;
  readMode_ = true;
}

bool VgaDac::writeData(std::uint8_t value, int line, bool frameHandedOut) {
  pending_[writeComponent_] = value & 0x3F;
  if (++writeComponent_ < 3) return false;
  writeComponent_ = 0;
  // The 8-bit index wraps, so after entry 255 the next colour goes to entry 0.
  return setEntry(writeIndex_++, pending_, line, frameHandedOut);
}

std::uint8_t VgaDac::readData() {
  const std::uint8_t value = entries_[readIndex_ * 3 + readComponent_];
  if (++readComponent_ == 3) {
    readComponent_ = 0;
    ++readIndex_;
  }
  return value;
}

bool VgaDac::setEntry(std::uint8_t index, const std::uint8_t rgb[3], int line, bool frameHandedOut) {
  std::uint8_t* entry = &entries_[index * 3];
  std::uint8_t* start = &frameStart_[index * 3];
  const auto differs = [rgb](const std::uint8_t* e) { return e[0] != rgb[0] || e[1] != rgb[1] || e[2] != rgb[2]; };
  // After the hand-out the starting colours count too: a colour equal to the live entry may still
  // differ from them.
  const bool changed = differs(entry) || (frameHandedOut && differs(start));
  entry[0] = rgb[0];
  entry[1] = rgb[1];
  entry[2] = rgb[2];
  if (frameHandedOut) {
    start[0] = rgb[0];
    start[1] = rgb[1];
    start[2] = rgb[2];
  } else if (changed) {  // a colour written as it stands changes no scan line
    log_.push_back({line, index, rgb[0], rgb[1], rgb[2]});
  }
  return changed;
}

void VgaDac::loadTextColours(int line, bool frameHandedOut) {
  for (int i = 0; i < 64; ++i) {
    // Bits 2, 1, 0 are the primaries and bits 5, 4, 3 the secondaries of red, green, blue: i = 20
    // gives 2Ah, 15h, 0.
    const std::uint8_t rgb[3] = {
        static_cast<std::uint8_t>((i & 4 ? 0x2A : 0) + (i & 32 ? 0x15 : 0)),
        static_cast<std::uint8_t>((i & 2 ? 0x2A : 0) + (i & 16 ? 0x15 : 0)),
        static_cast<std::uint8_t>((i & 1 ? 0x2A : 0) + (i & 8 ? 0x15 : 0))};
    setEntry(static_cast<std::uint8_t>(i), rgb, line, frameHandedOut);
  }
}

void VgaDac::beginFrame() {
  frameStart_ = entries_;
  log_.clear();
}

}  // namespace jub
