// Whole output folders: nothing appears in the target until Commit, files of
// the same names are replaced only then and earlier files of the writer's
// names go, a commit that fails midway puts every file back, an abandoned
// folder leaves nothing, and a target that cannot be a folder is refused
// before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "output/AtomicFile.h"
#include "output/FolderListing.h"
#include "output/LayerImages.h"
#include "output/PrivateMounts.h"
#include "output/SliceFileNames.h"
#include "output/StagedFolder.h"
#include "slicing/BitLayer.h"
#include "slicing/LayerStore.h"
#include "support/LayerImageBytes.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::FileNames;
using support::FolderContents;
using support::FreshFolder;
using support::ReadWholeFile;

TEST(StagedFolder, FilesAppearOnlyAtCommitAndReplaceOlderOnes) {
  const std::string folder = FreshFolder("staged-commit");
  support::WriteFile(folder + "/a.txt", "old");
  support::WriteFile(folder + "/kept.txt", "not ours");
  {
    StagedFolder staged(folder, IsSliceFileName);
    ASSERT_TRUE(staged.Ready().Ok());
    ASSERT_TRUE(WriteFileAtomically(staged.StagedPath("a.txt"), "new a").Ok());
    ASSERT_TRUE(WriteFileAtomically(staged.StagedPath("b.txt"), "new b").Ok());
    EXPECT_EQ(ReadWholeFile(folder + "/a.txt"), "old") << "nothing changes before the commit";
    EXPECT_FALSE(std::filesystem::exists(folder + "/b.txt"));
    ASSERT_TRUE(staged.Commit().Ok());
  }
  EXPECT_EQ(FileNames(folder), (std::set<std::string>{"a.txt", "b.txt", "kept.txt"})) << "no staging left";
  EXPECT_EQ(ReadWholeFile(folder + "/a.txt"), "new a");
  EXPECT_EQ(ReadWholeFile(folder + "/b.txt"), "new b");
  EXPECT_EQ(ReadWholeFile(folder + "/kept.txt"), "not ours");
}

TEST(StagedFolder, AnAbandonedFolderLeavesTheTargetAsItWas) {
  const std::string folder = FreshFolder("staged-abandon");
  support::WriteFile(folder + "/a.txt", "old");
  {
    StagedFolder staged(folder, IsSliceFileName);
    ASSERT_TRUE(WriteFileAtomically(staged.StagedPath("a.txt"), "new").Ok());
    ASSERT_TRUE(WriteFileAtomically(staged.StagedPath("b.txt"), "new").Ok());
  }
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"a.txt"});
  EXPECT_EQ(ReadWholeFile(folder + "/a.txt"), "old");
}

TEST(StagedFolder, ATargetBelowAFileIsRefused) {
  const std::string folder = FreshFolder("staged-refused");
  support::WriteFile(folder + "/plain", "a file");
  StagedFolder staged(folder + "/plain/out", IsSliceFileName);
  ASSERT_FALSE(staged.Ready().Ok());
  EXPECT_EQ(staged.Ready().Why().russian,
            "«" + folder + "/plain/out»: не удалось создать папку: часть пути не является папкой");
  EXPECT_EQ(staged.Ready().Why().english,
            folder + "/plain/out: cannot make the output folder: Not a directory");
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"plain"});
}

TEST(SliceFileNames, OnlyNamesTheToolWritesAreOwned) {
  const std::map<std::string, bool> cases = {{"layer-0001.png", true},
                                             {"layer-12345.png", true},
                                             {"islands-0200.png", true},
                                             {"top.png", true},
                                             {"stack.png", true},
                                             {"summary.json", true},
                                             {"layer-57.png", false},
                                             {"layer-00057.png", false},
                                             {"layer-0057.png.bak", false},
                                             {"layer-00a7.png", false},
                                             {"layer-.png", false},
                                             {"notes.txt", false},
                                             {"Top.png", false},
                                             {".layer-0001.png.part-9", false}};
  for (const auto& [name, owned] : cases) EXPECT_EQ(IsSliceFileName(name), owned) << name;
}

// Writes "earlier NAME" into each of `names` in `folder`.
void WriteEarlier(const std::string& folder, const std::set<std::string>& names) {
  for (const std::string& name : names) support::WriteFile(folder + "/" + name, "earlier " + name);
}

// Stages "new NAME" for each of `names`.
void StageNew(const StagedFolder& staged, const std::set<std::string>& names) {
  for (const std::string& name : names) {
    ASSERT_TRUE(WriteFileAtomically(staged.StagedPath(name), "new " + name).Ok()) << name;
  }
}

const std::set<std::string> kEarlierRun = {"layer-0001.png", "layer-0002.png", "layer-0003.png",
                                           "layer-0004.png", "layer-0005.png", "summary.json"};
const std::set<std::string> kSmallerRun = {"layer-0001.png", "layer-0002.png", "layer-0003.png",
                                           "layer-0004.png", "summary.json"};

// The files of the writer's names an earlier writing left go; other names,
// and a folder that happens to have an owned name, stay as they are.
TEST(StagedFolder, EarlierFilesOfTheWritersNamesGoAndOthersStay) {
  const std::string folder = FreshFolder("staged-earlier");
  WriteEarlier(folder, kEarlierRun);
  WriteEarlier(folder, {"layer-0006.png", "islands-0005.png", "notes.txt", "layer-57.png"});
  std::filesystem::create_directory(folder + "/layer-0009.png");
  {
    StagedFolder staged(folder, IsSliceFileName);
    StageNew(staged, kSmallerRun);
    ASSERT_TRUE(staged.Commit().Ok());
  }
  std::map<std::string, std::string> expected = {{"notes.txt", "earlier notes.txt"},
                                                 {"layer-57.png", "earlier layer-57.png"},
                                                 {"layer-0009.png", "<folder>"}};
  for (const std::string& name : kSmallerRun) expected[name] = "new " + name;
  EXPECT_EQ(FolderContents(folder), expected);
}

// How a name of the target is made unusable before the commit, so that the
// commit is refused at it halfway.
struct UnusableCase {
  const char* what;
  const char* name;
  bool mounted;         // a read-only file mounted on it, else a folder of that name
  const char* refusal;  // the English refusal after the path
};

// The target, files and folders, is as it was before the commit, byte for
// byte, and the refusal names the file.
void ExpectACommitThatFailsPutsBackEveryFile(const UnusableCase& unusable) {
  SCOPED_TRACE(unusable.what);
  const std::string folder = FreshFolder("staged-midway");
  WriteEarlier(folder, kEarlierRun);
  WriteEarlier(folder, {"notes.txt"});
  const std::string spoiled = folder + "/" + unusable.name;
  if (!unusable.mounted) {
    std::filesystem::remove(spoiled);
    std::filesystem::create_directory(spoiled);
    support::WriteFile(spoiled + "/inside", "the user's");
  }
  // A mounted file hides the earlier one until it is unmounted.
  const std::map<std::string, std::string> before = FolderContents(folder);
  if (unusable.mounted) {
    const std::string file = FreshFolder("staged-midway-mounted") + "/file";
    support::WriteFile(file, "mounted");
    ASSERT_EQ(support::BindReadOnly(file, spoiled), "");
  }
  {
    StagedFolder staged(folder, IsSliceFileName);
    StageNew(staged, kSmallerRun);
    const Result<> committed = staged.Commit();
    ASSERT_FALSE(committed.Ok());
    EXPECT_EQ(committed.Why().english, spoiled + unusable.refusal);
  }
  if (unusable.mounted) support::Unmount(spoiled);
  EXPECT_EQ(FolderContents(folder), before) << "every file back, the staging folder gone";
}

TEST(StagedFolder, ACommitRefusedAtAFolderOfANewFilesNamePutsBackEveryFile) {
  ExpectACommitThatFailsPutsBackEveryFile(
      {"a folder", "layer-0003.png", false, ": cannot move the file into the folder: Is a directory"});
}

// A mounted file cannot be renamed: the commit is refused where it moves an
// earlier file aside, once for a file it replaces and once for one it removes
// after all the new files are in.
TEST(StagedFolder, ACommitRefusedAtAMountedNamePutsBackEveryFile) {
  if (const std::string& why = support::WhyMountsAreImpossible(); !why.empty()) GTEST_SKIP() << why;
  const UnusableCase cases[] = {
      {"a replaced file", "layer-0003.png", true, ": cannot replace the file: Device or resource busy"},
      {"an earlier file", "layer-0005.png", true,
       ": cannot remove the earlier file: Device or resource busy"}};
  for (const UnusableCase& unusable : cases) ExpectACommitThatFailsPutsBackEveryFile(unusable);
}

// Island cells 255, other filled cells 128, empty 0; the layer image 255 for
// every filled cell; rows as in the layer.
TEST(LayerImages, IslandsAndLayerBytesFollowTheRuns) {
  BitLayer below, top;
  below.Reset(1, 4, 2);
  below.SetRun(0, 0, 1);
  top.Reset(2, 4, 2);
  top.SetRun(0, 0, 1);
  top.Set(3, 1);
  LayerStore store;
  store.Add(below);
  store.Add(top);
  EXPECT_EQ(IslandImageBytes(store.Layer(2)), (std::vector<std::uint8_t>{128, 128, 0, 0, 0, 0, 0, 255}));
  EXPECT_EQ(support::LayerImageBytes(store.Layer(2)),
            (std::vector<std::uint8_t>{255, 255, 0, 0, 0, 0, 0, 255}));
  EXPECT_EQ(IslandImageBytes(store.Layer(1)), (std::vector<std::uint8_t>{128, 128, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(LayerFileName(57), "layer-0057.png");
  EXPECT_EQ(IslandFileName(12345), "islands-12345.png");
}

}  // namespace
}  // namespace stlprep
