// Telling the two forms of an STL file apart from its size and first bytes,
// before either reader looks at the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace stlprep {

enum class StlForm { Binary, Text };

// The 80 header bytes and the 4 count bytes of the binary form: all that the
// form is told from.
constexpr std::size_t kStlFormHeadBytes = 84;

// A file whose size is exactly 84 + 50 x its count is binary, whatever its
// header says (many exporters begin binary headers with "solid"). Otherwise
// a file whose first non-blank bytes within the head are "solid", in any
// letter case, is text. Everything else is binary, for the binary reader to
// accept or refuse. `head` is the first min(size, 84) bytes of the file.
StlForm DetectStlForm(std::uint64_t fileSize, std::string_view head);

// Whether a file of fileSize bytes holds every record the count in its head
// announces, bytes after them allowed: a file opening with "solid" that fails
// as text is then read as binary. `head` as for DetectStlForm.
bool HoldsBinaryCount(std::uint64_t fileSize, std::string_view head);

}  // namespace stlprep
