// Whole output folders: nothing appears in the target until Commit, files of
// the same names are replaced only then, an abandoned folder leaves nothing,
// and a target that cannot be a folder is refused before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "output/AtomicFile.h"
#include "output/FolderListing.h"
#include "output/LayerImages.h"
#include "output/StagedFolder.h"
#include "slicing/BitLayer.h"
#include "slicing/LayerStore.h"
#include "support/LayerImageBytes.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::FileNames;
using support::FreshFolder;
using support::ReadWholeFile;

TEST(StagedFolder, FilesAppearOnlyAtCommitAndReplaceOlderOnes) {
  const std::string folder = FreshFolder("staged-commit");
  support::WriteFile(folder + "/a.txt", "old");
  support::WriteFile(folder + "/kept.txt", "not ours");
  {
    StagedFolder staged(folder);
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
    StagedFolder staged(folder);
    ASSERT_TRUE(WriteFileAtomically(staged.StagedPath("a.txt"), "new").Ok());
    ASSERT_TRUE(WriteFileAtomically(staged.StagedPath("b.txt"), "new").Ok());
  }
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"a.txt"});
  EXPECT_EQ(ReadWholeFile(folder + "/a.txt"), "old");
}

TEST(StagedFolder, ATargetBelowAFileIsRefused) {
  const std::string folder = FreshFolder("staged-refused");
  support::WriteFile(folder + "/plain", "a file");
  StagedFolder staged(folder + "/plain/out");
  ASSERT_FALSE(staged.Ready().Ok());
  EXPECT_EQ(staged.Ready().Why().russian,
            "«" + folder + "/plain/out»: не удалось создать папку: часть пути не является папкой");
  EXPECT_EQ(staged.Ready().Why().english, folder + "/plain/out: cannot make the folder: Not a directory");
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"plain"});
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
