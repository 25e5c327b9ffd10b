// Test helpers for output folders: a fresh empty folder per test, the names
// a folder holds, hidden temporaries included, and how two folders differ.
#pragma once

#include <set>
#include <string>

namespace stlprep::support {

// An empty folder under the test's temporary folder; emptied if it exists.
std::string FreshFolder(const std::string& name);

std::set<std::string> FileNames(const std::string& folder);

std::string ReadWholeFile(const std::string& path);

// The names of the files that are in only one of the two folders or differ
// in a byte; empty when the folders hold the same files.
std::set<std::string> DifferingFiles(const std::string& folder, const std::string& other);

}  // namespace stlprep::support
