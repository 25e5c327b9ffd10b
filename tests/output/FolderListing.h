// Test helpers for output folders: a fresh empty folder per test, and the
// names a folder holds, hidden temporaries included.
#pragma once

#include <set>
#include <string>

namespace stlprep::support {

// An empty folder under the test's temporary folder; emptied if it exists.
std::string FreshFolder(const std::string& name);

std::set<std::string> FileNames(const std::string& folder);

std::string ReadWholeFile(const std::string& path);

}  // namespace stlprep::support
