// Reading zip files back in tests through libzip: every entry's name, how it
// is packed and its bytes, in the order the archive lists them.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace stlprep::support {

struct ZipEntry {
  std::string name;
  bool stored = false;  // kept as it is, not deflated
  std::string bytes;
};

struct ZipRead {
  bool ok = false;
  std::string message;  // why the archive could not be read
  std::vector<ZipEntry> entries;
};

ZipRead ReadZip(const std::string& path);

// The "key = value" lines of an ini text by key.
std::map<std::string, std::string> IniValues(const std::string& text);

}  // namespace stlprep::support
