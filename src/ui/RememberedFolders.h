// The folders the file dialogs start in, kept with QSettings: a folder is
// remembered only when it is usable, and one that no longer is is passed over.
#pragma once

#include <QString>

namespace stlprep {

// A folder a dialog may start in: an existing, readable folder on an ordinary
// file system, neither the kernel's pseudo file systems (/proc, /sys, /dev and
// their like), whose files can block a dialog that reads them, nor one gone.
bool IsUsableFolder(const QString& folder);

// The folder remembered under `key` when it is still usable, else `fallback`.
QString RememberedFolder(const QString& key, const QString& fallback);

// Remembers `folder` under `key` when it is usable; otherwise keeps what was
// remembered before.
void RememberFolder(const QString& key, const QString& folder);

// The keys of the two remembered folders: where models were opened from and
// where files were saved to.
QString OpenFolderKey();
QString SaveFolderKey();

}  // namespace stlprep
