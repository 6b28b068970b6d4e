/*
 * Reads blocks of the issue file through an emulated PC and compares what lands in text memory,
 * display memory or a plain buffer with the demo file's own bytes. The fixture reads from the demo
 * folder; the failure tests give the PC a temporary folder with a whole file, a cut one or none.
 * readBlock closes the handle it opens and throws when bytes are missing, while openContainerAt
 * leaves closing to the caller and readContainer accepts a short read. The last test calls
 * checkIssueFile on a folder, with no PC.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "container/catalogue.h"
#include "host/issue_file.h"
#include "program/container_file.h"
#include "host/script/script_host.h"
#include "support/pc_helpers.h"

namespace jub {
namespace {

using testing::TempDir;


const std::vector<std::uint8_t>& demoBytes() { return testing::demoIssue(); }

// count must not exceed bytes.size(), as write takes the bytes straight from the vector's storage.
// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// reader opens it.
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::size_t count) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(count));
}

class ContainerFileTest : public ::testing::Test {
 protected:
  // Declared ahead of pc, whose initialiser takes it: members are built in the order of their
  // declaration.
  ScriptHost host;
  Pc pc{{.currentDirectory = JUB_DEMO_DIR}, host};
  DataArea data;
  std::vector<std::uint8_t> file = demoBytes();
};

TEST_F(ContainerFileTest, MenuScreenReadFillsTheWholeTextScreen) {
  pc.setVideoMode(3);
  const std::uint32_t at = menu(MenuId::MainMenu).layout.screenOffset;
  readBlock(pc, data, at, kScreenBytes, {Pc::kTextSegment, 0});
  EXPECT_TRUE(std::equal(file.begin() + at, file.begin() + at + kScreenBytes, pc.textMemory().begin()));
  // The mode set filled text memory with blanks, so 20h here shows that the read stopped in time.
  EXPECT_EQ(pc.textMemory()[kScreenBytes], 0x20) << "nothing past the screen";
  EXPECT_EQ(pc.openHandles(), 0);
}

TEST_F(ContainerFileTest, ReadAtTheFirstContentByteDeliversTheIssuePicturesTopRow) {
  std::array<std::uint8_t, 640> row{};
  readBlock(pc, data, kContentStart, row);
  EXPECT_TRUE(std::equal(row.begin(), row.end(), file.begin() + kContentStart));
}

TEST_F(ContainerFileTest, TitlePictureReadsStopAtTheEndOfTheFileAndAreNormal) {
  pc.vesaSetMode(0x0101);
  const std::uint16_t h = openContainerAt(pc, data, kTitlePicture.pixelOffset);
  // A bank holds 65,536 bytes but a count has 16 bits, hence 65,535 bytes and then 1 at offset
  // FFFFh. Four banks take 262,144 of the 307,968 bytes left in the file; the fifth gets 45,824
  // from its first read and none from its second.
  for (std::uint16_t bank = 0; bank < 5; ++bank) {
    pc.vesaWindow(0, 0, bank);
    readContainer(pc, data, h, 0xFFFF, {Pc::kWindowSegment, 0});
    readContainer(pc, data, h, 1, {Pc::kWindowSegment, 0xFFFF});
  }
  pc.dosClose(h);
  // 640 x 480 pixels and the 768 palette bytes behind them: the position moves by what was
  // delivered, not by what was asked for.
  EXPECT_EQ(data.containerPosition - kTitlePicture.pixelOffset, 307'968u);
  EXPECT_TRUE(std::equal(file.begin() + kTitlePicture.pixelOffset, file.end(), pc.displayMemory().begin()));
}

TEST(ContainerFailureTest, ACutFileEndsTheReaderWithAClearError) {
  TempDir dir;
  const auto file = demoBytes();
  writeFile(dir.path() / "JUB.EXE", file, 3'000'000);
  ScriptHost host;
  Pc pc({.currentDirectory = dir.path()}, host);
  DataArea data;
  std::array<std::uint8_t, 160> row{};
  EXPECT_NO_THROW(readBlock(pc, data, kIntroductionDocument.documentOffset, row));
  // The picture begins at 3,652,985 - 307,968 = 3,345,017, past the cut at 3,000,000. The document
  // read above lies before the cut, so a short file fails at the block it lacks, not at opening.
  try {
    pc.vesaSetMode(0x0101);
    readBlock(pc, data, kTitlePicture.pixelOffset, 0xFFFF, {Pc::kWindowSegment, 0});
    FAIL() << "a read past the cut was accepted";
  } catch (const ContainerError& e) {
    EXPECT_NE(std::string(e.what()).find("JUB.EXE"), std::string::npos) << e.what();
  }
}

// The last block of the file, the title picture's palette, read from a whole file and from one
// that lacks its last byte: a read must deliver all the layout holds, to the byte.
TEST(ContainerFailureTest, AReadOneByteShortOfTheLayoutIsAnError) {
  const auto file = demoBytes();
  struct Case {
    std::size_t size;
    std::uint32_t offset;
    std::size_t count;
    bool fails;
  };
  // The palette starts at 3,652,985 - 768 = 3,652,217, so the shorter file has 767 bytes from
  // there: asking for 768 fails, for 767 passes. A block that ends before the missing byte is not
  // affected.
  for (Case c : {Case{file.size(), kTitlePicture.paletteOffset, 768, false}, Case{file.size() - 1, kTitlePicture.paletteOffset, 768, true},
                 Case{file.size() - 1, kTitlePicture.paletteOffset, 767, false},
                 Case{file.size() - 1, kIntroductionDocument.documentOffset, 160, false}}) {
    TempDir dir;
    writeFile(dir.path() / "JUB.EXE", file, c.size);
    ScriptHost host;
    Pc pc({.currentDirectory = dir.path()}, host);
    DataArea data;
    std::vector<std::uint8_t> bytes(c.count);
    if (c.fails) {
      EXPECT_THROW(readBlock(pc, data, c.offset, bytes), ContainerError) << c.size << " bytes, " << c.count << " at " << c.offset;
    } else {
      EXPECT_NO_THROW(readBlock(pc, data, c.offset, bytes)) << c.size << " bytes, " << c.count << " at " << c.offset;
    }
  }
}

TEST(ContainerFailureTest, AMissingFileEndsTheReaderWithAClearError) {
  TempDir dir;
  ScriptHost host;
  Pc pc({.currentDirectory = dir.path()}, host);
  DataArea data;
  EXPECT_THROW(openContainerAt(pc, data, kContentStart), ContainerError);
}

TEST(CheckIssueFileTest, NamesWhatIsWrong) {
  const auto file = demoBytes();
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* expected;  // part of the sentence, or "" for no problem
  };
  // The zeroed file keeps the full size so that the signature is what is wrong with it; the
  // 1,000-byte file keeps its real start so that the length is.
  const Case cases[] = {
      {"missing", [](const auto&) {}, "no issue file JUB.EXE"},
      {"folder", [](const auto& d) { std::filesystem::create_directory(d / "JUB.EXE"); }, "is a folder"},
      {"no MZ signature", [&](const auto& d) { writeFile(d / "JUB.EXE", std::vector<std::uint8_t>(file.size()), file.size()); },
       "has no MZ signature"},
      {"a header of another program",
       [&](const auto& d) {
         auto copy = file;
         copy[4] = 97;  // 97 pages
         writeFile(d / "JUB.EXE", copy, copy.size());
       },
       "its MZ header does not describe"},
      {"a loop of links", [](const auto& d) { std::filesystem::create_symlink("JUB.EXE", d / "JUB.EXE"); }, "loop of symbolic links"},
      {"damaged content still plays",
       [&](const auto& d) {
         // The length and the header stay right, so this pins down that a changed content byte is
         // not reported.
         auto copy = file;
         copy[kIntroductionDocument.documentOffset + 500] = 0x01;
         writeFile(d / "JUB.EXE", copy, copy.size());
       },
       ""},
      {"short", [&](const auto& d) { writeFile(d / "JUB.EXE", file, 1000); }, "1,000 bytes long, too short"},
      {"one byte short", [&](const auto& d) { writeFile(d / "JUB.EXE", file, file.size() - 1); }, "3,652,984 bytes long, too short"},
      {"good, lower case", [&](const auto& d) { writeFile(d / "jub.exe", file, file.size()); }, ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    c.make(dir.path());
    const auto problem = checkIssueFile(dir.path());
    if (std::string(c.expected).empty()) {
      EXPECT_FALSE(problem) << c.name << ": " << problem.value_or("");
    } else {
      // Asserted, because the next line dereferences the optional; a failure here also ends the
      // cases that follow.
      ASSERT_TRUE(problem) << c.name;
      EXPECT_NE(problem->find(c.expected), std::string::npos) << c.name << ": " << *problem;
      if (std::string(c.name) != "a loop of links") {
        EXPECT_NE(problem->find("3,652,985"), std::string::npos) << "says what was expected: " << *problem;
      }
    }
  }
}

}  // namespace
}  // namespace jub
