/*
 * Checks how the emulated PC maps display memory, serves DOS files and counts BIOS ticks. The
 * memory tests write through a segment and offset, then look at the display memory behind it. The
 * file tests work on real files in temporary folders, passing the handle from open on to seek,
 * read and close. The tick test runs the emulated clock across midnight. Each test builds its own
 * Pc, as granularity, folder and time of day are given when it is built.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "host/script_host.h"
#include "platform/errors.h"
#include "platform/pc.h"
#include "support/pc_helpers.h"

namespace jub {
namespace {

using testing::seconds;
using testing::spin;
using testing::TempDir;

class WindowMappingTest : public ::testing::TestWithParam<unsigned> {};

// Window position p shows display memory from p x granularity on, for every granularity.
TEST_P(WindowMappingTest, WindowShowsDisplayMemoryFromPositionTimesGranularity) {
  const unsigned kb = GetParam();
  ScriptHost host;
  Pc pc({.windowGranularityKb = kb}, host);
  std::array<std::uint8_t, 256> info{};
  EXPECT_EQ(pc.vesaModeInfo(0x0101, info), 0x004F);
  // The mode information is little-endian words: granularity in KB at byte 4, the window's segment
  // at 8, the width in pixels at 16.
  EXPECT_EQ(info[4] | info[5] << 8, kb);
  EXPECT_EQ(info[8] | info[9] << 8, 0xA000);
  EXPECT_EQ(info[16] | info[17] << 8, 640);
  EXPECT_EQ(pc.vesaSetMode(0x0101), 0x004F);
  // q is the number of window positions in a 64 KB bank, a whole number for each granularity
  // tested. At 16 KB it is 4, so bank 3 is position 12, which is 192 KB in.
  const unsigned q = 64 / kb;
  for (unsigned bank = 0; bank < 5; ++bank) {
    ASSERT_EQ(pc.vesaWindow(0, 0, static_cast<std::uint16_t>(bank * q)), 0x004F);
    pc.poke(0xA000, 0x0000, static_cast<std::uint8_t>(bank + 1));
    pc.poke(0xA000, 0xFFFF, static_cast<std::uint8_t>(bank + 101));
  }
  // Read back only after all banks are written, so that a bank landing on another would show: the
  // marks 1 to 5 and 101 to 105 are all different. They sit on the first and last byte of each
  // bank to prove the window spans the full 64 KB.
  for (unsigned bank = 0; bank < 5; ++bank) {
    EXPECT_EQ(pc.displayMemory()[bank * 65536], bank + 1);
    EXPECT_EQ(pc.displayMemory()[bank * 65536 + 65535], bank + 101);
  }
  // A position that is not a whole bank: one unit in.
  pc.vesaWindow(0, 0, 1);
  // At a granularity of 4 KB this byte lands at 4096 + 16.
  pc.poke(0xA000, 0x0010, 0xEE);
  EXPECT_EQ(pc.displayMemory()[kb * 1024 + 0x10], 0xEE);
  EXPECT_EQ(pc.vesaWindow(1, 0, 0), 1);
  // 512 / kb is the first position that starts beyond 512 KB. 4Fh in the low byte says the
  // function exists, 1 in the high byte that it failed.
  EXPECT_EQ(pc.vesaWindow(0, 0, static_cast<std::uint16_t>(512 / kb)), 0x014F) << "past display memory";
}

// The prefix makes the suite Granularities/WindowMappingTest, apart from the plain
// WindowMappingTest below.
INSTANTIATE_TEST_SUITE_P(Granularities, WindowMappingTest, ::testing::Values(64u, 16u, 4u, 1u));

// 8101h is mode 101h with bit 15 set, so the 9 survives that mode set and is cleared by the next.
TEST(WindowMappingTest, ModeSetClearsDisplayMemoryUnlessBit15) {
  ScriptHost host;
  Pc pc({}, host);
  pc.vesaSetMode(0x0101);
  pc.poke(0xA000, 5, 9);
  pc.vesaSetMode(0x8101);
  EXPECT_EQ(pc.displayMemory()[5], 9);
  pc.vesaSetMode(0x0101);
  EXPECT_EQ(pc.displayMemory()[5], 0);
}

// A new Pc is in text mode, so the graphics segment throws until the VESA mode is set, and then
// the text segment does.
TEST(MemoryMapTest, OnlyTheCurrentModesMemoryIsMapped) {
  ScriptHost host;
  Pc pc({}, host);
  EXPECT_THROW(pc.poke(0xA000, 0, 1), ProgrammingError);
  // Text memory is 32 KB, so the second of these bytes falls just past its end.
  EXPECT_THROW(pc.writeMemory(0xB800, 0x7FFF, std::vector<std::uint8_t>{1, 2}), ProgrammingError);
  pc.vesaSetMode(0x0101);
  EXPECT_THROW(pc.poke(0xB800, 0, 1), ProgrammingError);
}

// Each byte of the file equals its own offset, which lets the read tests check position and
// content at once.
class DosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string bytes(100, '\0');
    for (int i = 0; i < 100; ++i) bytes[i] = static_cast<char>(i);
    dir.write("Jub.Exe", bytes);
  }
  TempDir dir;
  ScriptHost host;
  Pc pc{{.currentDirectory = dir.path()}, host};
};

TEST_F(DosTest, OpensByNameWithoutRegardToCase) {
  for (const char* name : {"JUB.EXE", "jub.exe", "Jub.Exe"}) {
    const DosResult r = pc.dosOpen(name, 0);
    ASSERT_FALSE(r.carry) << name;
    EXPECT_GE(r.ax, 5);
    pc.dosClose(r.ax);
  }
  // Each open was paired with a close, so none may be left.
  EXPECT_EQ(pc.openHandles(), 0);
}

TEST_F(DosTest, OpenFailuresAreReportedAsDosDoes) {
  const DosResult missing = pc.dosOpen("OTHER.EXE", 0);
  EXPECT_TRUE(missing.carry);
  EXPECT_EQ(missing.ax, kDosFileNotFound);
  EXPECT_TRUE(pc.dosOpen("../JUB.EXE", 0).carry);
  const DosResult write = pc.dosOpen("JUB.EXE", 1);
  EXPECT_TRUE(write.carry);
  EXPECT_EQ(write.ax, kDosInvalidAccessCode);
}

// ax must be access denied, not file not found: both entries exist but neither is a regular file.
// The FIFO has no writer, so an open that waited for one would never return.
TEST(DosFilesTest, AFifoOrAFolderIsRefusedWithoutBlocking) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "JUB.EXE").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path() / "SUB");
  DosFiles dos(dir.path());
  for (const char* name : {"JUB.EXE", "SUB"}) {
    const DosResult r = dos.open(name, 0);
    EXPECT_TRUE(r.carry) << name;
    EXPECT_EQ(r.ax, kDosAccessDenied) << name;
  }
}

TEST(DosFilesTest, ANamedFileStandsInForTheFoldersEntry) {
  TempDir dir, other;
  dir.write("JUB.EXE", "folder");
  other.write("issue.bin", "named");
  DosFiles dos(dir.path(), {{"JUB.EXE", other.path() / "issue.bin"}});
  const DosResult r = dos.open("jub.exe", 0);
  ASSERT_FALSE(r.carry);
  // Five bytes are the whole of "named" but only the start of "folder", so either file could fill
  // the array and the text decides.
  std::array<std::uint8_t, 5> bytes{};
  EXPECT_EQ(dos.read(r.ax, bytes).ax, 5);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "named");
  dos.close(r.ax);
}

// The short read is no error: ax tells how many bytes came, and 0 marks the end of the file.
TEST_F(DosTest, ReadAtTheEndDeliversWhatRemains) {
  const std::uint16_t h = pc.dosOpen("JUB.EXE", 0).ax;
  pc.dosSeek(h, 90);
  std::array<std::uint8_t, 20> buffer{};
  const DosResult first = pc.dosRead(h, buffer);
  EXPECT_EQ(first.ax, 10);
  EXPECT_EQ(buffer[0], 90);
  EXPECT_EQ(buffer[9], 99);
  EXPECT_EQ(buffer[10], 0);
  EXPECT_EQ(pc.dosRead(h, buffer).ax, 0);
  pc.dosClose(h);
}

TEST_F(DosTest, ReadGoesStraightIntoTextMemory) {
  const std::uint16_t h = pc.dosOpen("JUB.EXE", 0).ax;
  // The read starts at the handle's position, so offset 10 of the file goes to offset 160 of the
  // segment.
  pc.dosSeek(h, 10);
  EXPECT_EQ(pc.dosRead(h, 4, 0xB800, 160).ax, 4);
  EXPECT_EQ(pc.textMemory()[160], 10);
  EXPECT_EQ(pc.textMemory()[163], 13);
  pc.dosClose(h);
}

// Read, seek and a second close are each tried on the closed handle, since all of them have to
// look it up.
TEST_F(DosTest, ClosedHandleIsAProgrammingError) {
  const std::uint16_t h = pc.dosOpen("JUB.EXE", 0).ax;
  pc.dosClose(h);
  std::array<std::uint8_t, 4> buffer{};
  EXPECT_THROW(pc.dosRead(h, buffer), ProgrammingError);
  EXPECT_THROW(pc.dosSeek(h, 0), ProgrammingError);
  EXPECT_THROW(pc.dosClose(h), ProgrammingError);
  EXPECT_THROW(pc.dosRead(99, buffer), ProgrammingError);
}

TEST_F(DosTest, TerminateEndsTheProgramWithItsCode) {
  try {
    pc.dosTerminate(7);
    FAIL() << "terminate returned";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 7);
  }
}

// Between two reads the count may stay, go up by one or fall from 1800AFh to 0; a skipped tick
// fails the test. The loop reads often enough to see every value.
TEST(BiosTimerTest, TicksAtTheTimerRateAndWrapAtMidnight) {
  ScriptHost host;
  const std::uint64_t oneSecondBeforeMidnight = BiosTimer::kNsPerDay - seconds(1);
  Pc pc({.startTimeOfDayNs = oneSecondBeforeMidnight}, host);
  const std::uint32_t start = pc.readTickCount();
  EXPECT_GE(start, 0x1800B0u - 19);
  EXPECT_LT(start, 0x1800B0u);
  std::uint32_t previous = start;
  int advances = 0;
  bool wrapped = false;
  while (pc.now() < seconds(2)) {
    const std::uint32_t t = pc.readTickCount();
    if (t != previous) {
      ++advances;
      if (t < previous) {
        wrapped = true;
        EXPECT_EQ(previous, 0x1800AFu);
        EXPECT_EQ(t, 0u);
      } else {
        EXPECT_EQ(t, previous + 1);
      }
    }
    previous = t;
  }
  EXPECT_TRUE(wrapped);
  EXPECT_NEAR(advances, 36, 1) << "18.2 ticks a second";
}

}  // namespace
}  // namespace jub
