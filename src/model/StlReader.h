// Reading an STL file into the facet table. The one place that touches the
// bytes of an untrusted file: everything is checked before the table changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "model/Result.h"
#include "model/Workspace.h"

namespace stlprep {

// What an accepted file tells beside its facets.
struct StlFileFacts {
  std::string header;      // the 80 header bytes as read; empty for a text file
  std::string statusText;  // what the status bar shows for the file, UTF-8
};

// A refusal names the file and says what is wrong with it in the user's words
// ("«m.stl»: файл обрывается на грани 17 из 2440"), the byte offsets or the
// line behind it on a second line where there are any.
using StlReadResult = Result<StlFileFacts>;

// The most bytes of a model that a reader of a stream holds in memory before
// handing them to ReadStlBytes, and refuses past (a binary model of 1.5
// million facets, a text one of about 300000). A file has no such bound: it is
// read from the disk a chunk at a time, and only its facets take memory.
constexpr std::uint64_t kMaxStlBytes = 76800000;

// Reads the file at path into ws (facets 1..FacetCount, FacetCount) and finds
// its shells (ws.Shells). On a refusal the workspace is left exactly as it
// was. Sets no extents: the caller fits the model next.
StlReadResult ReadStl(Workspace& ws, const std::string& path);

// Reads a model whose bytes are already in memory (a stream read whole, say)
// exactly as ReadStl reads a regular file of those bytes: the same form
// detection, checks, messages and results, the messages naming `name`.
StlReadResult ReadStlBytes(Workspace& ws, std::span<const std::byte> bytes, const std::string& name);

}  // namespace stlprep
