// Whole-or-nothing files: the target holds either its old or its new bytes,
// and no temporary stays behind, whether the write is committed or not.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "output/AtomicFile.h"
#include "output/FolderListing.h"
#include "support/FullDisk.h"

namespace stlprep {
namespace {

using support::FileNames;
using support::FreshFolder;
using support::ReadWholeFile;

TEST(AtomicFile, WritesTheBytesAndLeavesOnlyTheTarget) {
  const std::string folder = FreshFolder("atomic-write");
  const std::string path = folder + "/summary.json";
  // The length is given because the text holds a zero byte: 9 bytes up to the line break, the
  // zero, then 4 of "tail" make 14. Built from the literal alone, the string would stop after 9,
  // and a writer that cuts at a zero would go unnoticed.
  const std::string bytes("{\"a\": 1}\n\0tail", 14);
  EXPECT_TRUE(WriteFileAtomically(path, bytes).Ok());
  EXPECT_EQ(ReadWholeFile(path), bytes);
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"summary.json"});
}

TEST(AtomicFile, ReplacesAnExistingFileWhole) {
  const std::string folder = FreshFolder("atomic-replace");
  const std::string path = folder + "/out.txt";
  // The first content is far longer than the second, so if the new bytes were written over the old
  // file in place, 995 old ones would remain after "short".
  ASSERT_TRUE(WriteFileAtomically(path, std::string(1000, 'x')).Ok());
  ASSERT_TRUE(WriteFileAtomically(path, "short").Ok());
  EXPECT_EQ(ReadWholeFile(path), "short");
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"out.txt"});
}

TEST(AtomicFile, UncommittedWriteKeepsTheOldTargetAndRemovesTheTemporary) {
  const std::string folder = FreshFolder("atomic-discard");
  const std::string path = folder + "/layer-0001.png";
  ASSERT_TRUE(WriteFileAtomically(path, "old").Ok());
  {
    // The inner block matters: the file is dropped at its closing brace without a Commit, and the
    // checks after it see what the destructor leaves.
    AtomicFile file(path);
    ASSERT_NE(file.Stream(), nullptr) << file.Ready().Why().english;
    std::fputs("half of the new", file.Stream());
    // Without the flush the text could still sit in the stream's buffer, and the old target would
    // prove nothing about where the bytes go.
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
    // Both rounds use the same folder name, and FreshFolder empties it, so the second round does
    // not start from what the first one committed.
    const std::string folder = FreshFolder("atomic-closed");
    const std::string path = folder + "/layer-0002.png";
    ASSERT_TRUE(WriteFileAtomically(path, "old").Ok());
    {
      AtomicFile file(path);
      ASSERT_TRUE(WriteAndClose(file, "new bytes").Ok());
      // The stream is gone once the write is closed, yet the Commit below must still succeed: it
      // cannot depend on an open stream.
      EXPECT_EQ(file.Stream(), nullptr);
      EXPECT_EQ(ReadWholeFile(path), "old");
      EXPECT_EQ(FileNames(folder).size(), 2u) << "the closed temporary waits beside the target";
      if (commit) {
        EXPECT_TRUE(file.Commit().Ok());
      }
    }
    // Read after the block, when the destructor has run in both rounds: it must leave a committed
    // target alone and remove only a temporary that was never committed.
    EXPECT_EQ(ReadWholeFile(path), commit ? "new bytes" : "old");
    EXPECT_EQ(FileNames(folder), std::set<std::string>{"layer-0002.png"});
  }
}

TEST(AtomicFile, TwoOpenWritesOfOneTargetUseTwoTemporaries) {
  const std::string folder = FreshFolder("atomic-two");
  const std::string path = folder + "/out.txt";
  // Both writes are open at once before either is committed. With one shared temporary their bytes
  // would mix, or the first Commit would take the file away from the second.
  AtomicFile first(path);
  AtomicFile second(path);
  ASSERT_NE(first.Stream(), nullptr);
  ASSERT_NE(second.Stream(), nullptr);
  std::fputs("first", first.Stream());
  std::fputs("second", second.Stream());
  EXPECT_TRUE(first.Commit().Ok());
  EXPECT_TRUE(second.Commit().Ok());
  // The target holds the bytes of the Commit that came last.
  EXPECT_EQ(ReadWholeFile(path), "second");
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"out.txt"});
}

TEST(AtomicFile, MissingFolderIsReportedAndNothingIsMade) {
  const std::string folder = FreshFolder("atomic-missing");
  const Result<> written = WriteFileAtomically(folder + "/absent/out.txt", "x");
  ASSERT_FALSE(written.Ok());
  // The two languages differ in the reason too: the Russian text words it itself, while the
  // English one ends with the system's own message for the error.
  EXPECT_EQ(written.Why().russian,
            "«" + folder + "/absent/out.txt»: не удалось создать файл: папка не найдена");
  EXPECT_EQ(written.Why().english,
            folder + "/absent/out.txt: cannot create the file: No such file or directory");
  // The folder above is still empty, so the writer did not create "absent" on its own to make room
  // for the file.
  EXPECT_TRUE(FileNames(folder).empty());
}

TEST(AtomicFile, ATargetThatIsAFolderIsRefusedAndTheTemporaryGoes) {
  const std::string folder = FreshFolder("atomic-folder-target");
  // A folder stands at the target's path, so a temporary can still be made beside it and the
  // failure comes only at the replacement. That is why the message says "replace" and not
  // "create".
  std::filesystem::create_directories(folder + "/taken");
  const Result<> written = WriteFileAtomically(folder + "/taken", "x");
  ASSERT_FALSE(written.Ok());
  EXPECT_EQ(written.Why().russian, "«" + folder + "/taken»: не удалось заменить файл: это папка, а не файл")
      << "the target's name, never the temporary's";
  EXPECT_EQ(written.Why().english, folder + "/taken: cannot replace the file: Is a directory");
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"taken"});
}

// A write that fails midway, and one where the file cannot be made: each
// message in one language, naming the target and never its temporary.
TEST(AtomicFile, AFailedWriteNamesTheTargetInEachLanguage) {
  const std::string folder = FreshFolder("atomic-full");
  // Declared outside the block, starting as a success, so that the result outlives the FullDisk
  // and is checked once that is gone.
  Result<> full = Done{};
  {
    support::FullDisk disk;
    full = WriteFileAtomically(folder + "/layer-0049.png", std::string(100, 'x'));
  }
  ASSERT_FALSE(full.Ok());
  EXPECT_EQ(full.Why().russian,
            "«" + folder + "/layer-0049.png»: не удалось записать файл: файл слишком велик");
  EXPECT_EQ(full.Why().english, folder + "/layer-0049.png: cannot write the file: File too large");
  // The temporary was already made when the write failed, so an empty folder shows that it was
  // removed and that no partial target appeared.
  EXPECT_TRUE(FileNames(folder).empty());

  // sysfs lets nobody make a file, the superuser neither.
  const Result<> refused = WriteFileAtomically("/sys/layer-0049.png", "x");
  // Here the failure comes a step earlier, when the file is made, so both messages speak of
  // creating and not of writing.
  ASSERT_FALSE(refused.Ok());
  EXPECT_EQ(refused.Why().russian, "«/sys/layer-0049.png»: не удалось создать файл: нет прав на запись");
  EXPECT_EQ(refused.Why().english, "/sys/layer-0049.png: cannot create the file: Permission denied");
}

}  // namespace
}  // namespace stlprep
