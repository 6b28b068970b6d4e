// CRT controller, index port 3D4h, data port 3D5h; registers 00h to 18h, all readable.
//   A 16-bit write to 3D4h selects the register (low byte) and writes it (high byte).
//   11h bit 7 protects 00h to 07h, except 07h bit 4 (line compare bit 8).
//   Used by the display: 08h preset row scan (bits 0-4), 0Ah/0Bh cursor start/end (0Ah bit 5
//   hides the cursor), 0Ch/0Dh start address, 0Eh/0Fh cursor location, and the line compare:
//   18h bits 0-7, 07h bit 4 (bit 8), 09h bit 6 (bit 9).
#pragma once

#include <array>
#include <cstdint>

namespace jub {

class VgaCrtc {
 public:
  static constexpr int kRegisterCount = 0x19;

  VgaCrtc() { setMode3(); }

  // The values the BIOS programs for mode 3 and for VESA mode 101h.
  void setMode3();
  void setMode101();

  void writeIndex(std::uint8_t index) { index_ = index; }
  std::uint8_t readIndex() const { return index_; }
  // True when a register took a new value.
  bool writeData(std::uint8_t value);
  std::uint8_t readData() const { return index_ < kRegisterCount ? regs_[index_] : 0xFF; }

  // Registers whose values reach the screen only as the scan-out latches them: preset row scan
  // and line compare at the top of a frame, the start address at a retrace.
  static bool latchedByScanout(std::uint8_t index) { return index == 0x08 || index == 0x0C || index == 0x0D || index == 0x18; }

  std::uint8_t reg(int index) const { return regs_[index]; }
  std::uint16_t startAddress() const { return static_cast<std::uint16_t>(regs_[0x0C] << 8 | regs_[0x0D]); }
  std::uint8_t presetRowScan() const { return regs_[0x08] & 0x1F; }
  std::uint16_t lineCompare() const;
  bool cursorEnabled() const { return (regs_[0x0A] & 0x20) == 0; }
  int cursorStart() const { return regs_[0x0A] & 0x1F; }
  int cursorEnd() const { return regs_[0x0B] & 0x1F; }
  std::uint16_t cursorLocation() const { return static_cast<std::uint16_t>(regs_[0x0E] << 8 | regs_[0x0F]); }

 private:
  std::array<std::uint8_t, kRegisterCount> regs_{};
  std::uint8_t index_ = 0;
};

}  // namespace jub
