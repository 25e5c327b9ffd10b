// A zip file written by libzip, whole or not at all: libzip writes it through
// a source of this project's own into an AtomicFile, so the file appears under
// its name only once every byte is written, and a failed or dropped archive
// leaves nothing behind. libzip itself is loaded only when the first archive
// is made.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "model/Result.h"

struct zip;

namespace stlprep {

struct LibZip;     // libzip's functions, once loaded
struct ZipTarget;  // where libzip's bytes go

class ZipArchive {
 public:
  enum class Packing { Stored, Deflated };

  // Nothing is made on disk before Commit. Refused from the start, and then
  // nothing is ever made, when libzip cannot be loaded.
  explicit ZipArchive(std::string path);
  // The same with `library` for libzip: the loading's refusal, or the
  // functions of another copy of it, as a test gives them.
  ZipArchive(std::string path, const Result<LibZip>& library);
  // Drops the archive unless Commit succeeded; a temporary goes with it.
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Adds the entry `name` (folders parted by '/'; marked UTF-8 when it is), after those added
  // so far; the archive keeps `bytes` until Commit. Refused when libzip
  // refuses it.
  Result<> Add(const std::string& name, std::string bytes, Packing packing);
  // Writes every entry and makes the file appear. Refused when anything could
  // not be written; the target is then as it was.
  Result<> Commit();

  // Whether the archive is still on its way: nothing refused so far.
  const Result<>& Ready() const { return state_; }
  const std::string& Path() const { return path_; }

 private:
  // Records libzip's refusal of `what` ("добавить config.ini", "add config.ini").
  Result<> Fail(const std::string& russian, const std::string& english);

  std::string path_;
  std::unique_ptr<ZipTarget> target_;
  zip* zip_ = nullptr;
  std::deque<std::string> contents_;  // a deque: an entry's bytes never move once added
  Result<> state_ = Done{};
};

}  // namespace stlprep
