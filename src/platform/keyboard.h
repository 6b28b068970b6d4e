// The keyboard, the keyboard controller (ports 60h, 64h) and the BIOS keyboard interrupt with
// its buffer (interrupt 16h functions 00h and 01h).
//   The keyboard sends a key's bytes when it is pressed or released; a key held down repeats
//   its press after 500 ms, about 30 times a second (only the key pressed last repeats).
//   64h bit 0: a byte waits in the controller's output buffer. The BIOS keyboard interrupt
//   takes it 5 us after it arrives; the bit then clears and the next byte may arrive.
//   60h: the last byte received; still readable after the BIOS has taken it.
//   The BIOS buffer holds 15 keystrokes (16 words); a press that finds it full is dropped.
//   Releases, shifts and E0h prefixes are not buffered.
// All of it runs on virtual time: the Pc calls runUntil() as its clock passes nextEventNs().
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/scan_codes.h"

namespace jub {

class Keyboard {
 public:
  static constexpr std::uint64_t kTakeDelayNs = 5'000;
  static constexpr std::uint64_t kTypematicDelayNs = 500'000'000;
  static constexpr std::uint64_t kTypematicPeriodNs = 33'333'333;
  static constexpr int kBufferKeys = 15;

  // A person presses or releases a key at virtual time atNs (events may be given in advance;
  // they take effect in time order).
  void keyEvent(std::uint64_t atNs, KeyCode key, bool pressed);

  std::uint64_t nextEventNs() const;
  void runUntil(std::uint64_t nowNs);

  std::uint8_t readData() const { return data_; }
  std::uint8_t readStatus() const { return outputFull_ ? 0x01 : 0x00; }

  bool biosKeyWaiting() const { return count_ > 0; }
  std::optional<std::uint16_t> biosTakeKey();
  int bufferedKeys() const { return count_; }

 private:
  struct HostEvent {
    std::uint64_t atNs;
    KeyCode key;
    bool pressed;
  };
  struct Byte {
    std::uint64_t atNs;
    std::uint8_t value;
  };

  void runEvent(std::uint64_t atNs);
  void send(std::uint64_t atNs, KeyCode key, bool pressed);
  void interrupt(std::uint8_t byte);

  std::deque<HostEvent> events_;
  std::deque<Byte> bytes_;  // sent by the keyboard, not yet in the controller
  std::array<bool, 256> held_{};  // index: code, plus 80h for extended keys
  std::optional<KeyCode> repeating_;
  std::uint64_t nextRepeatNs_ = 0;
  bool outputFull_ = false;
  std::uint64_t takeAtNs_ = 0;
  std::uint64_t freeAtNs_ = 0;  // when the BIOS last emptied the output buffer
  std::uint8_t data_ = 0;
  bool prefixSeen_ = false;
  bool shifted_ = false;
  std::array<std::uint16_t, 16> buffer_{};
  int head_ = 0;
  int count_ = 0;
};

}  // namespace jub
