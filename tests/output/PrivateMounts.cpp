// Mounts through the system calls: unshare(CLONE_NEWNS) and mount(2), as the
// root user of a sandbox or a CI machine may make them.
#include "output/PrivateMounts.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace stlprep::support {
namespace {

std::string Refused(const std::string& what) { return what + ": " + std::strerror(errno); }

// Made before main, while the process has one thread: a thread started
// earlier (a build's workers) would stay in the machine's namespace and not
// see what the tests mount.
const std::string kWhyMountsAreImpossible = [] {
  if (::unshare(CLONE_NEWNS) != 0) return Refused("no mount namespace of the test's own");
  // Private from the root down, so no mount travels back to the machine's namespace.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return Refused("mounts cannot be made private");
  }
  return std::string();
}();

}  // namespace

const std::string& WhyMountsAreImpossible() { return kWhyMountsAreImpossible; }

std::string MountTmpfs(const std::string& folder, long bytes) {
  const std::string options = "size=" + std::to_string(bytes);
  if (::mount("none", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) return Refused("tmpfs on " + folder);
  return {};
}

std::string BindReadOnly(const std::string& file, const std::string& onto) {
  if (::mount(file.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) != 0) return Refused("bind on " + onto);
  if (::mount(nullptr, onto.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    return Refused("read-only bind on " + onto);
  }
  return {};
}

std::string RemountTmpfs(const std::string& folder, bool readOnly) {
  const unsigned long flags = readOnly ? MS_REMOUNT | MS_RDONLY : MS_REMOUNT;
  if (::mount("none", folder.c_str(), "tmpfs", flags, nullptr) != 0) return Refused("remount of " + folder);
  return {};
}

void Unmount(const std::string& path) { ::umount2(path.c_str(), MNT_DETACH); }

}  // namespace stlprep::support
