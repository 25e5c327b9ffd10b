// Test helpers for output folders: a fresh empty folder per test, the names
// a folder holds, hidden temporaries included, all it holds, and how two
// folders differ.
#pragma once

#include <map>
#include <set>
#include <string>

namespace stlprep::support {

// An empty folder under the test's temporary folder; emptied if it exists.
std::string FreshFolder(const std::string& name);

std::set<std::string> FileNames(const std::string& folder);

// Everything below `folder`, hidden names included, by path relative to it:
// a file's bytes, or "<folder>" for a folder.
std::map<std::string, std::string> FolderContents(const std::string& folder);

// The names a run has written so far into its staging folder in `folder`
// (a hidden ".stlprep-save-..."), before they appear in `folder` itself.
std::set<std::string> StagedNames(const std::string& folder);

std::string ReadWholeFile(const std::string& path);

// The names of the files that are in only one of the two folders or differ
// in a byte; empty when the folders hold the same files.
std::set<std::string> DifferingFiles(const std::string& folder, const std::string& other);

}  // namespace stlprep::support
