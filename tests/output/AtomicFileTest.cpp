// Whole-or-nothing files: the target holds either its old or its new bytes,
// and no temporary stays behind, whether the write is committed or not.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "output/AtomicFile.h"
#include "output/FolderListing.h"

namespace stlprep {
namespace {

using support::FileNames;
using support::FreshFolder;
using support::ReadWholeFile;

TEST(AtomicFile, WritesTheBytesAndLeavesOnlyTheTarget) {
  const std::string folder = FreshFolder("atomic-write");
  const std::string path = folder + "/summary.json";
  const std::string bytes("{\"a\": 1}\n\0tail", 14);
  EXPECT_EQ(WriteFileAtomically(path, bytes), "");
  EXPECT_EQ(ReadWholeFile(path), bytes);
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"summary.json"});
}

TEST(AtomicFile, ReplacesAnExistingFileWhole) {
  const std::string folder = FreshFolder("atomic-replace");
  const std::string path = folder + "/out.txt";
  ASSERT_EQ(WriteFileAtomically(path, std::string(1000, 'x')), "");
  ASSERT_EQ(WriteFileAtomically(path, "short"), "");
  EXPECT_EQ(ReadWholeFile(path), "short");
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"out.txt"});
}

TEST(AtomicFile, UncommittedWriteKeepsTheOldTargetAndRemovesTheTemporary) {
  const std::string folder = FreshFolder("atomic-discard");
  const std::string path = folder + "/layer-0001.png";
  ASSERT_EQ(WriteFileAtomically(path, "old"), "");
  {
    AtomicFile file(path);
    ASSERT_NE(file.Stream(), nullptr) << file.Error();
    std::fputs("half of the new", file.Stream());
    std::fflush(file.Stream());
    EXPECT_EQ(FileNames(folder).size(), 2u) << "the temporary sits beside the target";
    EXPECT_EQ(ReadWholeFile(path), "old");
  }
  EXPECT_EQ(ReadWholeFile(path), "old");
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"layer-0001.png"});
}

// Written and closed ahead, as a layer image is on the thread that cut the
// layer: the target changes only at the Commit, and a file never committed
// takes its temporary with it.
TEST(AtomicFile, AClosedWriteAppearsOnlyWhenCommitted) {
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "dropped");
    const std::string folder = FreshFolder("atomic-closed");
    const std::string path = folder + "/layer-0002.png";
    ASSERT_EQ(WriteFileAtomically(path, "old"), "");
    {
      AtomicFile file(path);
      ASSERT_EQ(WriteAndClose(file, "new bytes"), "");
      EXPECT_EQ(file.Stream(), nullptr);
      EXPECT_EQ(ReadWholeFile(path), "old");
      EXPECT_EQ(FileNames(folder).size(), 2u) << "the closed temporary waits beside the target";
      if (commit) {
        EXPECT_TRUE(file.Commit()) << file.Error();
      }
    }
    EXPECT_EQ(ReadWholeFile(path), commit ? "new bytes" : "old");
    EXPECT_EQ(FileNames(folder), std::set<std::string>{"layer-0002.png"});
  }
}

TEST(AtomicFile, TwoOpenWritesOfOneTargetUseTwoTemporaries) {
  const std::string folder = FreshFolder("atomic-two");
  const std::string path = folder + "/out.txt";
  AtomicFile first(path);
  AtomicFile second(path);
  ASSERT_NE(first.Stream(), nullptr);
  ASSERT_NE(second.Stream(), nullptr);
  std::fputs("first", first.Stream());
  std::fputs("second", second.Stream());
  EXPECT_TRUE(first.Commit()) << first.Error();
  EXPECT_TRUE(second.Commit()) << second.Error();
  EXPECT_EQ(ReadWholeFile(path), "second");
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"out.txt"});
}

TEST(AtomicFile, MissingFolderIsReportedAndNothingIsMade) {
  const std::string folder = FreshFolder("atomic-missing");
  const std::string error = WriteFileAtomically(folder + "/absent/out.txt", "x");
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
  EXPECT_TRUE(FileNames(folder).empty());
}

TEST(AtomicFile, ATargetThatIsAFolderIsRefusedAndTheTemporaryGoes) {
  const std::string folder = FreshFolder("atomic-folder-target");
  std::filesystem::create_directories(folder + "/taken");
  const std::string error = WriteFileAtomically(folder + "/taken", "x");
  EXPECT_NE(error.find("cannot rename"), std::string::npos) << error;
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"taken"});
}

}  // namespace
}  // namespace stlprep
