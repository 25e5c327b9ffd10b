// Remembered folders. A folder is judged by its real path (links resolved) and
// by the file system it lies on, since a pseudo file system can also be
// mounted elsewhere than at its usual place.
#include "ui/RememberedFolders.h"

#include <QByteArray>
#include <QFileInfo>
#include <QSettings>
#include <QStorageInfo>
#include <array>

namespace stlprep {
namespace {

// Where the kernel's own file systems are mounted on every Linux system.
constexpr std::array<const char*, 3> kSystemFolders = {"/proc", "/sys", "/dev"};

// File systems whose files are the kernel's state rather than data; reading
// some of them blocks until the kernel has something to say.
constexpr std::array<const char*, 17> kPseudoFileSystems = {
    "proc",   "sysfs", "devtmpfs", "devpts",  "debugfs", "tracefs",  "securityfs", "cgroup",     "cgroup2",
    "pstore", "bpf",   "configfs", "fusectl", "mqueue",  "efivarfs", "selinuxfs",  "binfmt_misc"};

bool LiesInSystemFolder(const QString& canonical) {
  for (const char* system : kSystemFolders) {
    const QString folder = QString::fromLatin1(system);
    if (canonical == folder || canonical.startsWith(folder + QLatin1Char('/'))) return true;
  }
  return false;
}

bool LiesOnPseudoFileSystem(const QString& canonical) {
  const QByteArray type = QStorageInfo(canonical).fileSystemType();
  for (const char* pseudo : kPseudoFileSystems) {
    if (type == pseudo) return true;
  }
  return false;
}

}  // namespace

bool IsUsableFolder(const QString& folder) {
  if (folder.isEmpty()) return false;
  const QFileInfo info(folder);
  if (!info.isDir() || !info.isReadable() || !info.isExecutable()) return false;
  const QString canonical = info.canonicalFilePath();
  return !canonical.isEmpty() && !LiesInSystemFolder(canonical) && !LiesOnPseudoFileSystem(canonical);
}

QString RememberedFolder(const QString& key, const QString& fallback) {
  const QString folder = QSettings().value(key).toString();
  return IsUsableFolder(folder) ? folder : fallback;
}

void RememberFolder(const QString& key, const QString& folder) {
  if (IsUsableFolder(folder)) QSettings().setValue(key, folder);
}

QString OpenFolderKey() { return QStringLiteral("open/lastFolder"); }
QString SaveFolderKey() { return QStringLiteral("save/lastFolder"); }

}  // namespace stlprep
