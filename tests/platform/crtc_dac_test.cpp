/*
 * Drives the emulated VGA through its ports and mode sets, then checks what the DAC and the CRT
 * controller hold. Both chips work by an index port that selects and a data port that reads or
 * writes, so the order of port accesses matters throughout. The CRT controller tests set mode 3
 * first, because the values they expect are the ones that mode loads. The fixture gives each test
 * a new Pc, so no register state carries over.
 */
#include <gtest/gtest.h>

#include "host/script/script_host.h"
#include "platform/pc.h"
#include "platform/vga_raster.h"
#include "platform/ports.h"

namespace jub {
namespace {

// host stands before pc because members are built in order of declaration and pc is given the host
// when it is built.
class PcTest : public ::testing::Test {
 protected:
  ScriptHost host;
  Pc pc{{}, host};
};

// Entry n lies at bytes 3n to 3n+2, so entry 10 starts at byte 30. The seventh value is the first
// component of entry 12 and stays out of the palette until its third component comes: bytes 36 to
// 38 are still 0.
TEST_F(PcTest, DacWriteIndexMovesOnAfterEveryThirdComponent) {
  pc.out(kDacWriteIndex, 10);
  const std::uint8_t values[] = {1, 2, 3, 4, 5, 6, 7};
  for (std::uint8_t v : values) pc.out(kDacData, v);
  EXPECT_EQ(pc.in(kDacWriteIndex), 12) << "two whole entries written, one component pending";
  const auto& e = pc.dac().entries();
  EXPECT_EQ(std::vector<int>(e.begin() + 30, e.begin() + 39), (std::vector<int>{1, 2, 3, 4, 5, 6, 0, 0, 0}));
}

// Nine reads from index 254 cover entries 254, 255 and 0, which shows that reading wraps as
// writing does. Entry 255 fills bytes 765 to 767, and its 7Fh comes back as 3Fh.
TEST_F(PcTest, DacReadIndexMovesOnAfterEveryThirdComponent) {
  pc.out(kDacWriteIndex, 255);
  pc.out(kDacData, 0x7F);  // six bits only
  pc.out(kDacData, 20);
  pc.out(kDacData, 30);
  EXPECT_EQ(pc.in(kDacWriteIndex), 0) << "the index wraps after entry 255";
  pc.out(kDacReadIndex, 254);
  // Read back, this port gives the DAC state, not the index: 3 means the DAC is set for reading.
  EXPECT_EQ(pc.in(0x3C7), 3);
  std::vector<int> read;
  for (int i = 0; i < 9; ++i) read.push_back(pc.in(kDacData));
  const auto& e = pc.dac().entries();
  EXPECT_EQ(read, (std::vector<int>{e[762], e[763], e[764], 0x3F, 20, 30, e[0], e[1], e[2]}));
}

// Bits 0 to 2 of the entry number add 2Ah to blue, green and red, bits 3 to 5 add 15h to the same
// three. Entry 14h has bits 2 and 4 set: red 2Ah, green 15h, no blue.
TEST_F(PcTest, Mode3LoadsTheEgaColoursIntoTheFirst64Entries) {
  pc.setVideoMode(3);
  const auto& e = pc.dac().entries();
  struct Case { int entry, r, g, b; };
  for (Case c : {Case{0, 0, 0, 0}, Case{1, 0, 0, 0x2A}, Case{6, 0x2A, 0x2A, 0}, Case{0x14, 0x2A, 0x15, 0},
                 Case{7, 0x2A, 0x2A, 0x2A}, Case{0x38, 0x15, 0x15, 0x15}, Case{0x3F, 0x3F, 0x3F, 0x3F}}) {
    EXPECT_EQ(e[c.entry * 3], c.r) << c.entry;
    EXPECT_EQ(e[c.entry * 3 + 1], c.g) << c.entry;
    EXPECT_EQ(e[c.entry * 3 + 2], c.b) << c.entry;
  }
}

// The registers mode 3 leaves readable describe the display the raster draws: 80 characters
// of 100 a line, 400 visible lines of 449, the retrace from line 412, 16 scan lines a row,
// 80 bytes of offset a row pair, the cursor on scan lines 0Dh and 0Eh, no split.
TEST_F(PcTest, Mode3RegistersDescribeTheRastersGeometry) {
  pc.setVideoMode(3);
  const auto reg = [&](int i) {
    pc.out(kCrtcIndex, static_cast<std::uint8_t>(i));
    return static_cast<int>(pc.in(kCrtcData));
  };
  const int overflow = reg(kCrtcOverflow);
  // Vertical values have ten bits: eight in their own register, bits 8 and 9 in the overflow
  // register at places that differ for each value. The 400 visible lines are stored as 399, 18Fh:
  // 8Fh in register 12h and bit 8 in overflow bit 1.
  const auto tenBits = [&](int low, int bit8, int bit9) {
    return reg(low) | ((overflow >> bit8) & 1) << 8 | ((overflow >> bit9) & 1) << 9;
  };
  const RasterTiming& t = kMode3Timing;
  EXPECT_EQ(reg(0x00) + 5, t.charsPerLine) << "horizontal total";
  EXPECT_EQ(reg(0x01) + 1, 80) << "horizontal display end";
  EXPECT_EQ(reg(0x02), t.blankStartChar) << "horizontal blanking start";
  EXPECT_EQ(tenBits(0x06, 0, 5) + 2, t.linesPerFrame) << "vertical total";
  EXPECT_EQ(tenBits(0x12, 1, 6) + 1, t.visibleLines) << "vertical display end";
  EXPECT_EQ(tenBits(0x10, 2, 7), t.retraceStartLine) << "vertical retrace start";
  // The end register keeps just the low four bits of the line where the retrace ends, so the start
  // is cut to four bits too. The difference holds while both lines lie in the same group of 16.
  EXPECT_EQ((reg(0x11) & 0x0F) - (tenBits(0x10, 2, 7) & 0x0F), t.retraceLines) << "vertical retrace end";
  EXPECT_EQ((reg(kCrtcMaxScanLine) & 0x1F) + 1, 16) << "scan lines a row";
  EXPECT_EQ(reg(0x13) * 2, 80) << "offset: words a row";
  EXPECT_EQ(reg(0x0A), 0x0D);
  EXPECT_EQ(reg(0x0B), 0x0E);
  EXPECT_EQ(pc.crtc().lineCompare(), 0x3FF);
  EXPECT_EQ(pc.crtc().startAddress(), 0);
}

TEST_F(PcTest, LineCompareBitsAcrossThreeRegisters) {
  pc.setVideoMode(3);
  // Bit 8 of the line goes to overflow bit 4, bit 9 to bit 6 of the maximum scan line register.
  // For 2AAh the low byte is AAh, the overflow bit is 0 and the scan line bit is 40h.
  for (int lc : {0x000, 0x080, 0x0FF, 0x100, 0x180, 0x200, 0x2AA, 0x3FF}) {
    pc.out(kCrtcIndex, kCrtcOverflow);
    const std::uint8_t overflow = pc.in(kCrtcData);
    pc.out(kCrtcData, static_cast<std::uint8_t>((overflow & ~0x10) | ((lc >> 4) & 0x10)));
    pc.out(kCrtcIndex, kCrtcMaxScanLine);
    const std::uint8_t maxScan = pc.in(kCrtcData);
    pc.out(kCrtcData, static_cast<std::uint8_t>((maxScan & ~0x40) | ((lc >> 3) & 0x40)));
    pc.outw(kCrtcIndex, static_cast<std::uint16_t>((lc & 0xFF) << 8 | kCrtcLineCompare));
    EXPECT_EQ(pc.crtc().lineCompare(), lc);
    EXPECT_EQ(pc.crtc().reg(kCrtcOverflow) & ~0x10, 0x1F & ~0x10) << "the other overflow bits stay";
    EXPECT_EQ(pc.crtc().reg(kCrtcMaxScanLine) & 0x1F, 0x0F) << "still 16 scan lines a row";
  }
}

// Mode 3 leaves registers 0 to 7 write protected. Writing 0 to the vertical total changes nothing,
// while the same write to overflow turns 1Fh into 0Fh, as bit 4 belongs to the line compare and
// stays writable.
TEST_F(PcTest, ProtectedRegistersIgnoreWritesButTheLineCompareBit) {
  pc.setVideoMode(3);
  pc.outw(kCrtcIndex, 0x0006);
  EXPECT_EQ(pc.crtc().reg(0x06), 0xBF);
  pc.outw(kCrtcIndex, 0x0007);
  EXPECT_EQ(pc.crtc().reg(kCrtcOverflow), 0x0F);
}

// The low byte goes to the index port and the high byte to the data port after it: 500Dh puts 50h
// in register 0Dh, the low half of the start address.
TEST_F(PcTest, SixteenBitWriteSelectsAndWrites) {
  pc.setVideoMode(3);
  pc.outw(kCrtcIndex, 0x500D);
  EXPECT_EQ(pc.crtc().startAddress(), 0x0050);
  EXPECT_EQ(pc.in(kCrtcIndex), 0x0D);
}

TEST_F(PcTest, CursorShapeWithBit5HidesTheCursor) {
  pc.setVideoMode(3);
  EXPECT_TRUE(pc.crtc().cursorEnabled());
  pc.setCursorShape(0x20, 0x00);
  EXPECT_FALSE(pc.crtc().cursorEnabled());
  pc.setVideoMode(3);
  EXPECT_TRUE(pc.crtc().cursorEnabled());
}

TEST_F(PcTest, Mode3ClearsTextMemory) {
  pc.writeMemory(0xB800, 100, std::vector<std::uint8_t>{'A', 0x1F});
  pc.setVideoMode(3);
  // Text memory is pairs of character and attribute, so a blank cell is a space in grey on black.
  // ASSERT stops at the first wrong cell instead of reporting thousands.
  for (std::size_t i = 0; i < pc.textMemory().size(); i += 2) {
    ASSERT_EQ(pc.textMemory()[i], 0x20);
    ASSERT_EQ(pc.textMemory()[i + 1], 0x07);
  }
}

}  // namespace
}  // namespace jub
