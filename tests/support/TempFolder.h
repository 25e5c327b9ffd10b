// The temporary folder of a test or benchmark process: one per process, so
// that processes running side by side never meet, gone when the process ends.
#pragma once

#include <string>

namespace stlprep::support {

// A fresh file path under the process's temporary folder, which is made on
// first use and removed with all it holds when the process exits. A forked
// child has a folder of its own once it asks for a path, and its exit leaves
// its parent's folder alone.
std::string TempPath(const std::string& name);

}  // namespace stlprep::support
