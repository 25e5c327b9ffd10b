// Runs of stlprep-slice inside the test process: what it printed, its exit
// status, and the model files the runs read.
#pragma once

#include <functional>
#include <sstream>
#include <string>

#include "cli/SliceRun.h"
#include "output/FolderListing.h"
#include "support/Shapes.h"

namespace stlprep::support {

struct RunOutput {
  int exitStatus;
  std::string out;
  std::string err;
};

inline RunOutput RunInProcess(
    const SliceOptions& options, const std::function<int()>& stopSignal = [] { return 0; }) {
  std::ostringstream out, err;
  int status = RunSlice(options, SliceStreams{out, err, nullptr}, stopSignal);
  return {status, out.str(), err.str()};
}

// `mesh` as a binary file in a fresh folder of its own.
inline std::string ModelFile(const std::string& folderName, const Mesh& mesh) {
  std::string path = FreshFolder(folderName) + "/model.stl";
  WriteFile(path, BinaryStlBytes(mesh, "header \"quoted\" \\ Деталь"));
  return path;
}

}  // namespace stlprep::support
