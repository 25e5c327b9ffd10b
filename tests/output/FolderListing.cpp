// Folder helpers of the tests, built on std::filesystem.
#include "output/FolderListing.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/Shapes.h"

namespace stlprep::support {

std::string FreshFolder(const std::string& name) {
  std::string folder = TempPath(name);
  // A path that does not exist is no error for remove_all, so the first run and a repeated one
  // take the same way. Whatever lies under that name is deleted with all its contents.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

std::set<std::string> FileNames(const std::string& folder) {
  std::set<std::string> names;
  // One level only, with the names of subfolders among those of files. A missing folder throws and
  // so fails the test.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

std::set<std::string> StagedNames(const std::string& folder) {
  std::set<std::string> names;
  std::error_code error;
  // The error code replaces exceptions because the folder may change during the listing; on an
  // error the loop stops and the names gathered so far are returned. The default-made `end` serves
  // the inner loop too.
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (!entry->path().filename().string().starts_with(".stlprep-save-")) continue;
    std::error_code gone;  // the run may remove it while it is read
    for (std::filesystem::directory_iterator staged(entry->path(), gone); !gone && staged != end;
         staged.increment(gone)) {
      names.insert(staged->path().filename());
    }
  }
  return names;
}

std::map<std::string, std::string> FolderContents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // Keys are relative, such as "sub/a.png", so the contents of two folders at different places
    // can be compared directly.
    const std::string name = std::filesystem::relative(entry.path(), folder).string();
    contents[name] = entry.is_directory() ? "<folder>" : ReadWholeFile(entry.path().string());
  }
  return contents;
}

std::string ReadWholeFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string, just like an empty file.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> DifferingFiles(const std::string& folder, const std::string& other) {
  std::set<std::string> names = FileNames(folder);
  names.merge(FileNames(other));
  // Names that exist on both sides with equal bytes are dropped: {a, b} against {b, c} with the
  // same b leaves {a, c}. Existence is tested first, since a missing file would otherwise equal an
  // empty one.
  std::erase_if(names, [&](const std::string& name) {
    return std::filesystem::exists(folder + "/" + name) && std::filesystem::exists(other + "/" + name) &&
           ReadWholeFile(folder + "/" + name) == ReadWholeFile(other + "/" + name);
  });
  return names;
}

}  // namespace stlprep::support
