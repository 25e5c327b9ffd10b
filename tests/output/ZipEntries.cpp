// libzip's reading interface, each entry read whole; the ini lines split at
// their first " = ".
#include "output/ZipEntries.h"

#include <zip.h>

#include <sstream>

namespace stlprep::support {
namespace {

// Reads an archive in index order, sizing each entry's buffer from its stat record and counting a
// short read as failure. The first failure ends the reading with a message, and ok turns true only
// after the last entry.
bool ReadEntry(zip_t* archive, zip_uint64_t index, ZipEntry& entry) {
  zip_stat_t stat;
  if (zip_stat_index(archive, index, 0, &stat) != 0) return false;
  entry.name = stat.name;
  entry.stored = stat.comp_method == ZIP_CM_STORE;
  entry.bytes.resize(stat.size);
  zip_file_t* file = zip_fopen_index(archive, index, 0);
  if (file == nullptr) return false;
  const zip_int64_t read = zip_fread(file, entry.bytes.data(), stat.size);
  zip_fclose(file);
  return read == static_cast<zip_int64_t>(stat.size);
}

}  // namespace

ZipRead ReadZip(const std::string& path) {
  ZipRead read;
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (archive == nullptr) {
    // With no archive to ask, the bare code is turned into text through a zip_error_t. That text
    // belongs to the error, so it is copied before zip_error_fini.
    zip_error_t why;
    zip_error_init_with_code(&why, error);
    read.message = zip_error_strerror(&why);
    zip_error_fini(&why);
    return read;
  }
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    ZipEntry& entry = read.entries.emplace_back();
    if (!ReadEntry(archive, static_cast<zip_uint64_t>(i), entry)) {
      read.message = "cannot read entry " + std::to_string(i) + ": " + zip_strerror(archive);
      // Comes after the message is built, because zip_strerror's text belongs to the archive.
      zip_discard(archive);
      return read;
    }
  }
  zip_discard(archive);
  read.ok = true;
  return read;
}

std::map<std::string, std::string> IniValues(const std::string& text) {
  std::map<std::string, std::string> values;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t split = line.find(" = ");
    // "a = b = c" gives key "a" and value "b = c"; a repeated key keeps its last value.
    if (split != std::string::npos) values[line.substr(0, split)] = line.substr(split + 3);
  }
  return values;
}

}  // namespace stlprep::support
