// The real stlprep-slice executable: exit statuses, what goes to standard
// output and standard error, and a stop by signal while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "cli/ToolProcess.h"
#include "model/Resolution.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "output/FolderListing.h"
#include "output/PngFile.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::FileNames;
using support::FreshFolder;
using support::ReadWholeFile;
using support::RunTool;
using support::ToolRun;

// These tests start the built tool as a child process and judge it by its exit status, the bytes
// on its two output streams and the files it leaves. SetUp gives a test its own folder with a good
// cube and an STL file cut short. Runs that may finish undisturbed go through RunTool; the signal
// tests hold a ToolProcess, wait for the first staged layer, signal it and then collect the result
// with Wait. Where the wording of a message matters, the expected text comes from calling ReadStl
// or ParseResolution in process.
class SliceTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's own name keys the folder, so two tests of this fixture do not share
    // files.
    folder = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    cube = folder + "/cube.stl";
    support::WriteFile(cube, support::BinaryStlBytes(support::MakeBox({0, 0, 0}, {10, 10, 10})));
    const std::string bytes = support::BinaryStlBytes(support::MakeBox({0, 0, 0}, {1, 1, 1}));
    truncated = folder + "/truncated.stl";
    // The box has 12 facets, so the binary file is 84 + 12 * 50 = 684 bytes; without its last byte
    // the count still promises 12 facets while the last one is incomplete.
    support::WriteFile(truncated, bytes.substr(0, bytes.size() - 1));
  }

  std::string folder;
  std::string cube;
  std::string truncated;
};

// Until the running tool has written its first layer, at most 20 s.
void WaitForFirstLayer(const std::string& out) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The staged names are asked for, not the folder's own, because in the interrupt test the folder
  // already holds a finished run. When the deadline passes the loop just ends, and the caller's
  // expectations have to show what went wrong.
  while (!support::StagedNames(out).contains("layer-0001.png") &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

struct ExitCase {
  std::vector<std::string> arguments;  // "CUBE", "TRUNCATED" and "FOLDER/" stand for the fixture's paths
  int exitStatus;
  const char* outPart;  // what standard output contains; "" for nothing at all
  const char* errPart;  // what standard error contains; "" for nothing at all
};

TEST_F(SliceTool, ExitStatusesAndStreams) {
  // Status 2 stands for a command line that is wrong in itself, status 1 for a proper one whose
  // model or output folder fails. The row with -o and status 0 demands silence on both streams:
  // the summary is then not printed.
  const ExitCase cases[] = {
      {{"--help"}, 0, "Usage: stlprep-slice [options] MODEL.stl", ""},
      {{"-q", "-r", "10", "CUBE"}, 0, "\"layers\": [121, ", ""},
      {{"-r", "10", "CUBE"}, 0, "\"extents\"", ""},  // standard error is no terminal: no progress
      {{"-r", "10", "-o", "FOLDER/out", "CUBE"}, 0, "", ""},
      {{}, 2, "", "no model"},
      {{"CUBE", "CUBE"}, 2, "", "more than one model"},
      {{"--frob", "CUBE"}, 2, "", "unknown option --frob"},
      {{"-r", "0", "CUBE"}, 2, "", "bad resolution"},
      {{"-r", "2001", "CUBE"}, 2, "", "bad resolution"},
      {{"-t", "spin", "CUBE"}, 2, "", "bad transform"},
      {{"--views", "CUBE"}, 2, "", "--views needs --output"},
      {{"CUBE", "-r"}, 2, "", "needs a value"},
      {{"TRUNCATED"}, 1, "", "TRUNCATED"},
      {{"FOLDER/absent.stl"}, 1, "", "absent.stl"},
      {{"-"}, 1, "", "standard input: "},  // standard input is /dev/null: empty
      {{"-o", "CUBE", "CUBE"}, 1, "", "cannot make the output folder"},
  };
  // Swaps a placeholder for the fixture's path. "FOLDER/" is seven characters but six are cut, so
  // the slash stays: "FOLDER/out" becomes the folder's path plus "/out". CUBE and TRUNCATED must
  // be the whole text to match.
  auto expand = [&](std::string text) {
    if (text == "CUBE") return cube;
    if (text == "TRUNCATED") return truncated;
    if (text.starts_with("FOLDER/")) return folder + text.substr(6);
    return text;
  };
  for (const ExitCase& exit : cases) {
    std::vector<std::string> arguments;
    std::string shown;
    for (const std::string& argument : exit.arguments) {
      arguments.push_back(expand(argument));
      // The trace keeps the placeholders, so a failure shows the row as it stands in the table.
      shown += argument + " ";
    }
    SCOPED_TRACE(shown);
    ToolRun run = RunTool(arguments);
    EXPECT_EQ(run.exitStatus, exit.exitStatus) << run.err;
    // The expected parts are expanded too, so the TRUNCATED row looks for the full path of the
    // refused file in the message.
    const std::string outPart = expand(exit.outPart);
    const std::string errPart = expand(exit.errPart);
    // An empty part is found at position 0 of any text, so the search below cannot fail for it;
    // this comparison is what enforces silence.
    if (outPart.empty()) {
      EXPECT_EQ(run.out, "");
    }
    EXPECT_NE(run.out.find(outPart), std::string::npos) << run.out;
    if (errPart.empty()) {
      EXPECT_EQ(run.err, "");
    }
    EXPECT_NE(run.err.find(errPart), std::string::npos) << run.err;
    if (exit.exitStatus == 2) {
      EXPECT_NE(run.err.find("--help"), std::string::npos) << "points to the help";
    }
  }
}

TEST_F(SliceTool, VersionIsTheProjectsVersion) {
  const std::string version = STLPREP_PROJECT_VERSION;
  // Checks the macro before it is used: a version of the form 1.2.3 has two dots.
  ASSERT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
  ToolRun run = RunTool({"--version"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, "stlprep-slice " + version + "\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(SliceTool, BadResolutionLinesAreEachInOneLanguage) {
  ToolRun run = RunTool({"-r", "0", cube});
  EXPECT_EQ(run.exitStatus, 2);
  // The whole text is compared, not searched for a part, so a second language anywhere in it would
  // fail. The middle comes from the parser itself; the test fixes the first line and the pointer
  // to the help.
  EXPECT_EQ(run.err, "stlprep-slice: bad resolution \"0\"\n" + ParseResolution("0").Why().english +
                         "\nTry 'stlprep-slice --help' for more.\n");
}

TEST_F(SliceTool, ProgressBarGoesToATerminalUnlessQuiet) {
  // The second argument gives the tool a terminal for standard error, and what it draws there
  // comes back as err.
  ToolRun shown = RunTool({"-r", "10", cube}, true);
  EXPECT_EQ(shown.exitStatus, 0) << shown.err;
  EXPECT_NE(shown.err.find("10/10 layers"), std::string::npos) << shown.err;
  EXPECT_NE(shown.out.find("\"layers\": [121, "), std::string::npos)
      << "the summary still goes to standard output";

  ToolRun quiet = RunTool({"-q", "-r", "10", cube}, true);
  EXPECT_EQ(quiet.exitStatus, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  // Quiet takes away the bar and must not change the summary.
  EXPECT_EQ(quiet.out, shown.out);
}

// The reader's English message, whole and alone: no Russian word in it.
TEST_F(SliceTool, RefusedFileGivesTheReadersMessageAndWritesNothing) {
  Workspace ws;
  // The same file read in process supplies the message the tool must print after its own name.
  const StlReadResult read = ReadStl(ws, truncated);
  ASSERT_FALSE(read.Ok());
  ToolRun run = RunTool({"-o", folder + "/out", "--views", truncated});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "stlprep-slice: " + read.Why().english + "\n");
  // rfind with position 0 looks at the start of the text alone, so 0 means that it begins with
  // this prefix.
  EXPECT_EQ(run.err.rfind("stlprep-slice: " + truncated + ": the file ends inside facet ", 0), 0u) << run.err;
  // ASCII bytes have the top bit clear, while Cyrillic letters set it in the single-byte code
  // pages and in UTF-8 alike.
  for (char c : run.err) EXPECT_EQ(c & 0x80, 0) << run.err;
  EXPECT_EQ(FileNames(folder), (std::set<std::string>{"cube.stl", "truncated.stl"}));
}

// Every file of the run, by name, with its bytes.
std::map<std::string, std::string> FolderContents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const std::string& name : FileNames(folder)) contents[name] = ReadWholeFile(folder + "/" + name);
  return contents;
}

TEST_F(SliceTool, StandardInputGivesWhatTheSameFileGives) {
  const support::Mesh sphere = support::MakeSphere({0, 0, 0}, 5, 12, 24);
  // The quotes and the backslash need escaping in the summary, and the last three bytes are not
  // ASCII, so the header tests more than plain text on both routes.
  const std::pair<const char*, std::string> models[] = {
      {"binary", support::BinaryStlBytes(sphere, "ball \"1\" \\ \xC4\xE5\xF2")},
      {"text", support::TextStlBytes(sphere, "ball")},
  };
  for (const auto& [form, bytes] : models) {
    SCOPED_TRACE(form);
    const std::string path = folder + "/" + form + ".stl";
    support::WriteFile(path, bytes);
    const std::vector<std::string> options = {"-q", "-r", "24", "-t", "turn-x", "-t", "mirror-y"};
    // Puts the model last, after the shared options and those of this run, so that the paired runs
    // differ in the model argument and the output folder alone.
    auto withModel = [&](std::vector<std::string> more, const std::string& model) {
      std::vector<std::string> arguments = options;
      arguments.insert(arguments.end(), more.begin(), more.end());
      arguments.push_back(model);
      return arguments;
    };
    const ToolRun printedFromFile = RunTool(withModel({}, path));
    const ToolRun printedFromInput = RunTool(withModel({}, "-"), false, bytes);
    ASSERT_EQ(printedFromFile.exitStatus, 0) << printedFromFile.err;
    EXPECT_EQ(printedFromInput.exitStatus, 0) << printedFromInput.err;
    // Ties the reference run to the mesh; without it two equally wrong summaries would pass the
    // comparison below.
    EXPECT_NE(printedFromFile.out.find("\"facets\": " + std::to_string(sphere.size()) + ","),
              std::string::npos)
        << printedFromFile.out;
    EXPECT_EQ(printedFromInput.out, printedFromFile.out);
    EXPECT_EQ(printedFromInput.err, "");

    const std::string fromFile = folder + "/" + form + "-file", fromInput = folder + "/" + form + "-input";
    ASSERT_EQ(RunTool(withModel({"-o", fromFile, "--views"}, path)).exitStatus, 0);
    const ToolRun written = RunTool(withModel({"-o", fromInput, "--views"}, "-"), false, bytes);
    EXPECT_EQ(written.exitStatus, 0) << written.err;
    const auto fileContents = FolderContents(fromFile);
    EXPECT_EQ(fileContents.size(), 24u + 5u) << "24 layers, 4 views, the summary";
    // EXPECT_EQ would print both maps on a mismatch, image bytes and all.
    EXPECT_TRUE(FolderContents(fromInput) == fileContents) << "different files or bytes";
  }
}

TEST_F(SliceTool, EmptyStandardInputIsRefusedLikeAnEmptyFile) {
  const std::string empty = folder + "/empty.stl";
  support::WriteFile(empty, "");
  Workspace ws;
  const StlReadResult read = ReadStl(ws, empty);
  ASSERT_FALSE(read.Ok());
  // An empty string is not the same as no input: it gives the tool a pipe that closes without a
  // byte, where no input would give it /dev/null.
  const ToolRun run = RunTool({"-o", folder + "/out", "-"}, false, "");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(read.Why().english, empty + ": the file is empty");
  EXPECT_EQ(run.err, "stlprep-slice: standard input: the file is empty\n");
  EXPECT_FALSE(std::filesystem::exists(folder + "/out"));
}

// The pipe holds at most its capacity (1 MiB at most for anyone but root)
// beyond what the tool took, so a tool that read on would show.
TEST_F(SliceTool, StandardInputPastTheLimitIsRefusedUnreadBeyondIt) {
  constexpr std::size_t kLargestPipe = std::size_t{1} << 20;
  std::string huge = support::BinaryStlBytes(support::MakeBox({0, 0, 0}, {1, 1, 1}));
  // Leaves 4 MiB past the limit. A tool that read to the end would let all of it be written, well
  // above the bound checked below.
  huge.resize(kMaxStlBytes + 4 * kLargestPipe, ' ');
  const ToolRun run = RunTool({"-q", "-"}, false, std::move(huge));
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("standard input: more than " + std::to_string(kMaxStlBytes) + " bytes"),
            std::string::npos)
      << run.err;
  EXPECT_GT(run.inputWritten, kMaxStlBytes);
  // The count is of bytes the pipe accepted, read or not: the limit, one byte more to learn that
  // it is passed, and at most a full pipe left unread.
  EXPECT_LE(run.inputWritten, kMaxStlBytes + 1 + kLargestPipe);
}

TEST_F(SliceTool, InterruptStopsAfterALayerAndLeavesTheFolderAsItWas) {
  // Large layers on a big zone, so the run is still cutting when the signal comes.
  const std::string sphere = folder + "/sphere.stl";
  support::WriteFile(sphere, support::BinaryStlBytes(support::MakeSphere({0, 0, 0}, 10, 40, 80)));
  const std::string out = folder + "/out";
  // A complete run at a low resolution fills the folder first, and its files are what the stopped
  // runs must leave untouched.
  ASSERT_EQ(RunTool({"-r", "20", "-o", out, "--views", sphere}).exitStatus, 0);
  const auto earlier = support::FolderContents(out);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    support::ToolProcess tool({"-r", "2000", "-o", out, "--views", sphere});
    // By now the tool has begun files of its own, so the signal finds something to remove.
    WaitForFirstLayer(out);
    tool.Signal(signal);
    ToolRun run = tool.Wait();
    EXPECT_EQ(run.exitStatus, 128 + signal) << run.err;
    // The status alone cannot tell: Wait reports 128 + signal, 130 for SIGINT, also when the
    // signal's default action kills the tool.
    EXPECT_FALSE(run.endedBySignal) << "the tool ends by itself, after removing what it had begun";
    EXPECT_EQ(support::FolderContents(out), earlier)
        << "the earlier run's files, byte for byte, and no others";
  }
}

TEST_F(SliceTool, StartedWithHangupIgnoredOutlivesItsTerminal) {
  const std::string out = folder + "/out";
  // An ignored signal stays ignored across exec, so the tool starts as it would under nohup. Had
  // it put its own handler on SIGHUP, the run would stop and not reach status 0.
  support::ToolProcess tool({"-r", "200", "-o", out, cube}, false, std::nullopt, {SIGHUP});
  WaitForFirstLayer(out);
  tool.Signal(SIGHUP);
  ToolRun run = tool.Wait();
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(out + "/summary.json")) << "the run went on to the end";
}

}  // namespace
}  // namespace stlprep
