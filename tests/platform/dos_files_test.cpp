// DOS file services: open by name without regard to case, seek, read into memory, close, and
// the host asked before every read; terminate.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <utility>
#include <vector>

#include "host/script/script_host.h"
#include "platform/errors.h"
#include "platform/host_view.h"
#include "platform/pc.h"
#include "support/pc_helpers.h"

namespace jub {
namespace {

using testing::TempDir;

// Byte i of the 100-byte file has the value i, so any byte read tells the offset it came from. The
// name on disk is in mixed case so that opening it in capitals needs a search without regard to
// case. dir stands before pc, which takes its path when built; the file itself is written after
// that, in SetUp.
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
    // DOS gives handles 0 to 4 to the standard devices, so a program's own files start at 5.
    EXPECT_GE(r.ax, 5);
    pc.dosClose(r.ax);
  }
  EXPECT_EQ(pc.openHandles(), 0);
}

// Failure sets carry and puts the error code in ax, where success puts the handle. A name that
// leads out of the current directory fails although the name alone would match, and access mode 1,
// write only, is refused for a file that exists.
TEST_F(DosTest, OpenFailuresAreReportedAsDosDoes) {
  const DosResult missing = pc.dosOpen("OTHER.EXE", 0);
  EXPECT_TRUE(missing.carry);
  EXPECT_EQ(missing.ax, kDosFileNotFound);
  EXPECT_TRUE(pc.dosOpen("../JUB.EXE", 0).carry);
  const DosResult write = pc.dosOpen("JUB.EXE", 1);
  EXPECT_TRUE(write.carry);
  EXPECT_EQ(write.ax, kDosInvalidAccessCode);
}

// Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
// blocking open would hang the test instead of failing it.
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

// Both files exist and differ in content, so the five bytes read show which one was opened. The
// table's key is in capitals and the open in small letters: the lookup disregards case as well.
TEST(DosFilesTest, ANamedFileStandsInForTheFoldersEntry) {
  TempDir dir, other;
  dir.write("JUB.EXE", "folder");
  other.write("issue.bin", "named");
  DosFiles dos(dir.path(), {{"JUB.EXE", other.path() / "issue.bin"}});
  const DosResult r = dos.open("jub.exe", 0);
  ASSERT_FALSE(r.carry);
  std::array<std::uint8_t, 5> bytes{};
  EXPECT_EQ(dos.read(r.ax, bytes).ax, 5);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "named");
  dos.close(r.ax);
}

// From offset 90 only 10 of the 20 bytes asked for exist, so ax is 10 and the rest of the buffer
// keeps its zeros. A further read at the end gives 0.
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

// Offset 160 is the start of row 1, at 80 cells of two bytes a row. File bytes 10 to 13 land there
// in order, as characters and attributes alike.
TEST_F(DosTest, ReadGoesStraightIntoTextMemory) {
  const std::uint16_t h = pc.dosOpen("JUB.EXE", 0).ax;
  pc.dosSeek(h, 10);
  EXPECT_EQ(pc.dosRead(h, 4, 0xB800, 160).ax, 4);
  EXPECT_EQ(pc.textMemory()[160], 10);
  EXPECT_EQ(pc.textMemory()[163], 13);
  pc.dosClose(h);
}

// A bad handle throws instead of returning with carry set, so a mistake in the calling program
// can't pass for a DOS error. Handle 99 was never opened and is treated like a closed one.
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
    // This call leaves by throwing ProgramExit, so the line after it is reached only if it
    // returns.
    pc.dosTerminate(7);
    FAIL() << "terminate returned";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 7);
  }
}

// A host whose files arrive over a network is asked before each read for the bytes it covers.
TEST(DosReadHostTest, TheHostIsAskedForTheBytesOfEveryReadBeforeItIsMade) {
  struct AskingHost : Host {
    std::vector<std::pair<std::uint32_t, std::size_t>> asked;
    void atRetrace(HostView&) override {}
    void beforeFileRead(std::uint32_t offset, std::size_t count) override { asked.emplace_back(offset, count); }
  };
  TempDir dir;
  dir.write("JUB.EXE", std::string(100, 'x'));
  AskingHost host;
  Pc pc({.currentDirectory = dir.path()}, host);
  const std::uint16_t h = pc.dosOpen("JUB.EXE", 0).ax;
  std::array<std::uint8_t, 8> buffer{};
  pc.dosSeek(h, 30);
  pc.dosRead(h, buffer);
  pc.dosRead(h, 4, 0xB800, 0);  // on from where the last read ended
  pc.dosSeek(h, 96);
  // Only 4 bytes remain at 96, yet the host is asked for all 8.
  pc.dosRead(h, buffer);  // past the end: asked as the program asks
  pc.dosClose(h);
  const std::vector<std::pair<std::uint32_t, std::size_t>> expected = {{30, 8}, {38, 4}, {96, 8}};
  EXPECT_EQ(host.asked, expected);
}

}  // namespace
}  // namespace jub
