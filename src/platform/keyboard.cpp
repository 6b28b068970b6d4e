/*
 * Carries host key events to the BIOS key buffer in virtual time. runUntil steps through the
 * instants nextEventNs names, and at each one runEvent does a single thing: passes the output byte
 * to interrupt, moves a queued byte to the output, applies a host event or repeats the held key.
 * send queues the scan codes, and biosTakeKey removes finished keystrokes from the ring that
 * interrupt fills.
 */
#include "platform/keyboard.h"

#include <algorithm>
#include <limits>

namespace jub {

namespace {
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
// Bit 7 keeps an extended key apart from the plain key of the same code: 1Ch is held at index 1Ch,
// its extended twin at 9Ch.
int heldIndex(KeyCode key) { return key.code | (key.extended ? 0x80 : 0); }
}  // namespace

void Keyboard::keyEvent(std::uint64_t atNs, KeyCode key, bool pressed) {
  // upper_bound places an event after those of the same time, so a press and release at one
  // instant keep their order.
  auto pos = std::upper_bound(events_.begin(), events_.end(), atNs,
                              [](std::uint64_t t, const HostEvent& e) { return t < e.atNs; });
  events_.insert(pos, {atNs, key, pressed});
}

std::uint64_t Keyboard::nextEventNs() const {
  std::uint64_t next = kNever;
  if (!events_.empty()) next = events_.front().atNs;
  if (repeating_) next = std::min(next, nextRepeatNs_);
  if (outputFull_) {
    next = std::min(next, takeAtNs_);
  } else if (!bytes_.empty()) {
    // A queued byte waits for its own time and for the output to be free, whichever is later.
    next = std::min(next, std::max(bytes_.front().atNs, freeAtNs_));
  }
  return next;
}

void Keyboard::runUntil(std::uint64_t nowNs) {
  for (std::uint64_t t = nextEventNs(); t <= nowNs; t = nextEventNs()) runEvent(t);
}

void Keyboard::runEvent(std::uint64_t atNs) {
  // When several things fall due at one instant, runUntil calls again with the same time until
  // none is left. Emptying the output comes first, which lets the next byte follow at once.
  if (outputFull_ && takeAtNs_ == atNs) {
    outputFull_ = false;
    freeAtNs_ = atNs;
    interrupt(data_);
    return;
  }
  if (!outputFull_ && !bytes_.empty() && std::max(bytes_.front().atNs, freeAtNs_) <= atNs) {
    data_ = bytes_.front().value;
    bytes_.pop_front();
    outputFull_ = true;
    takeAtNs_ = atNs + kTakeDelayNs;
    return;
  }
  if (!events_.empty() && events_.front().atNs == atNs) {
    const HostEvent e = events_.front();
    events_.pop_front();
    bool& held = held_[heldIndex(e.key)];
    // A press of a key already held is dropped, so a host's own key repeat adds no bytes.
    if (e.pressed && !held) {
      held = true;
      send(atNs, e.key, true);
      repeating_ = e.key;
      nextRepeatNs_ = atNs + kTypematicDelayNs;
    } else if (!e.pressed && held) {
      held = false;
      send(atNs, e.key, false);
      // The latest key pressed is the one that repeats; releasing an older one does not stop it.
      if (repeating_ == e.key) repeating_.reset();
    }
    return;
  }
  if (repeating_ && nextRepeatNs_ == atNs) {
    send(atNs, *repeating_, true);
    nextRepeatNs_ += kTypematicPeriodNs;
  }
}

void Keyboard::send(std::uint64_t atNs, KeyCode key, bool pressed) {
  if (key.extended) bytes_.push_back({atNs, 0xE0});
  bytes_.push_back({atNs, static_cast<std::uint8_t>(key.code | (pressed ? 0 : kReleaseBit))});
}

// The BIOS keyboard interrupt: one byte from the controller.
void Keyboard::interrupt(std::uint8_t byte) {
  if (byte == 0xE0) {
    prefixSeen_ = true;
    return;
  }
  const bool extended = prefixSeen_;
  prefixSeen_ = false;
  const std::uint8_t code = byte & 0x7F;
  if (code == 0x2A || code == 0x36) {
    // A shift code after an E0h prefix leaves the shift state alone.
    if (!extended) shifted_ = (byte & kReleaseBit) == 0;
    return;
  }
  if ((byte & kReleaseBit) != 0 || code == 0x1D || code == 0x38 || code == 0x3A || code == 0x45 || code == 0x46) {
    return;
  }
  if (count_ == kBufferKeys) return;  // full: the keystroke is lost
  const std::uint8_t ascii = extended ? 0xE0 : asciiForScanCode(code, shifted_);
  // The scan code goes in the high byte: extended 48h is stored as 48E0h.
  buffer_[(head_ + count_) % buffer_.size()] = static_cast<std::uint16_t>(code << 8 | ascii);
  ++count_;
}

std::optional<std::uint16_t> Keyboard::biosTakeKey() {
  if (count_ == 0) return std::nullopt;
  const std::uint16_t word = buffer_[head_];
  head_ = (head_ + 1) % static_cast<int>(buffer_.size());
  --count_;
  return word;
}

}  // namespace jub
