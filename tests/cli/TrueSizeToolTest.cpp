// The real stlprep-slice building at true size: a part of known millimetres
// comes out as as many pixels and layers, an inch file as its millimetres, and
// a part or an option the machine cannot take writes nothing.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cli/ToolProcess.h"
#include "output/FolderListing.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::FileNames;
using support::ReadWholeFile;
using support::RunTool;
using support::ToolRun;

class TrueSizeTool : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = support::FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  std::string Model(const std::string& name, const support::Mesh& mesh) {
    const std::string path = folder + "/" + name;
    support::WriteFile(path, support::BinaryStlBytes(mesh));
    return path;
  }

  std::string folder;
};

TEST_F(TrueSizeTool, InchFileGivesTheLayersOfItsMillimetres) {
  const std::string inches = Model("inch.stl", support::MakeSphere({0, 0, 0}, 0.25F, 12, 24));
  const std::string millimetres = Model("mm.stl", support::MakeSphere({0, 0, 0}, 6.35F, 12, 24));
  const std::vector<std::string> machine = {"--display", "1920x1080",      "--pixel",
                                            "0.127",     "--layer-height", "0.127"};
  auto run = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), machine.begin(), machine.end());
    return RunTool(arguments);
  };
  ASSERT_EQ(run({"-q", "-o", folder + "/from-inches", "--units", "inch", inches}).exitStatus, 0);
  ASSERT_EQ(run({"-q", "-o", folder + "/from-mm", millimetres}).exitStatus, 0);
  const std::set<std::string> names = FileNames(folder + "/from-mm");
  EXPECT_EQ(names.size(), 101u) << "100 layers and the summary";
  EXPECT_EQ(FileNames(folder + "/from-inches"), names);
  for (const std::string& name : names) {
    if (name == "summary.json") continue;
    EXPECT_EQ(ReadWholeFile(folder + "/from-inches/" + name), ReadWholeFile(folder + "/from-mm/" + name))
        << name;
  }
}

TEST_F(TrueSizeTool, APartLargerThanTheDisplayWritesNothing) {
  const std::string plate = Model("plate.stl", support::MakeBox({0, 0, 0}, {100, 10, 1}));
  ToolRun run = RunTool(
      {"--display", "1920x1080", "--pixel", "0.05", "--layer-height", "0.05", "-o", folder + "/out", plate});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err,
            "stlprep-slice: " + plate +
                ": the part does not fit on the machine's display along X: it needs 2000 pixels (100 mm), "
                "the display has 1920 pixels (96 mm), 80 pixels (4 mm) too many; a part up to 96 mm along "
                "X fits\n");
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"plate.stl"});
}

TEST_F(TrueSizeTool, ABadMachineOptionIsAUsageErrorAndWritesNothing) {
  const std::string cube = Model("cube.stl", support::MakeBox({0, 0, 0}, {1, 1, 1}));
  ToolRun run = RunTool(
      {"--display", "1920x0", "--pixel", "0.05", "--layer-height", "0.05", "-o", folder + "/out", cube});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.err.find("bad display \"1920x0\""), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty());
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"cube.stl"});
}

}  // namespace
}  // namespace stlprep
