// Small file systems mounted for one test: the test process moves into a
// mount namespace of its own first, so nothing it mounts is seen outside it.
#pragma once

#include <string>

namespace stlprep::support {

// Empty when this process may mount; else why not, for the test to skip.
// The process moves into a namespace of its own as it starts.
const std::string& WhyMountsAreImpossible();

// Mounts a tmpfs of `bytes` bytes on the existing folder `folder`, or a
// read-only bind of the file `file` over the file `onto`; each says why not
// when the system refused, empty on success.
std::string MountTmpfs(const std::string& folder, long bytes);
std::string BindReadOnly(const std::string& file, const std::string& onto);
// Makes a mounted tmpfs read-only, or writable again.
std::string RemountTmpfs(const std::string& folder, bool readOnly);
void Unmount(const std::string& path);

}  // namespace stlprep::support
