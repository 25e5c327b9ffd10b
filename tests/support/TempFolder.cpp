// The process's temporary folder, named by its process id and removed by an
// exit handler that each process registers for itself.
#include "support/TempFolder.h"

#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace stlprep::support {
namespace {

// Plain values, so nothing of them is destroyed before the exit handler runs.
std::mutex registering;
pid_t registeredFor = 0;  // the process whose exit removes its folder

std::filesystem::path FolderOf(pid_t process) {
  return std::filesystem::temp_directory_path() / ("stlprep-tests-" + std::to_string(process));
}

// A forked child inherits its parent's handler: it removes a folder only for
// the process that registered it, so the parent's stays while the parent runs.
void RemoveOwnFolder() {
  const pid_t self = ::getpid();
  if (registeredFor != self) return;
  std::error_code ignored;
  std::filesystem::remove_all(FolderOf(self), ignored);
}

}  // namespace

std::string TempPath(const std::string& name) {
  const pid_t self = ::getpid();
  const std::filesystem::path folder = FolderOf(self);
  std::filesystem::create_directories(folder);
  {
    std::lock_guard lock(registering);
    if (registeredFor != self) {
      registeredFor = self;
      std::atexit(RemoveOwnFolder);
    }
  }
  return (folder / name).string();
}

}  // namespace stlprep::support
