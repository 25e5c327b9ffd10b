// Reading an STL file into the facet table. The one place that touches the
// bytes of an untrusted file: everything is checked before the table changes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "model/Workspace.h"

namespace stlprep {

struct StlReadResult {
  bool ok = false;
  std::string message;     // why the file was refused; empty when ok
  std::string header;      // the 80 header bytes as read; empty for a text file
  std::string statusText;  // what the status bar shows for the file, UTF-8
};

// Bytes a text file may spend on one facet on average: about twice what
// exporters write with numbers at full precision.
constexpr std::uint64_t kTextFacetBytes = 512;

// The largest model the reader takes, from a file or from memory, in bytes:
// kMaxFacets facets in text at kTextFacetBytes each, or kMaxFacets binary
// records, whichever is larger. A larger model is refused before any byte of it
// is read, so a reader of a stream can stop at kMaxStlBytes + 1 bytes and hand
// them over for the same refusal.
constexpr std::uint64_t kMaxStlBytes =
    std::max<std::uint64_t>(kTextFacetBytes * kMaxFacets, 84 + std::uint64_t{kStlRecordSize} * kMaxFacets);

// Reads the file at path into ws (facets 1..FacetCount, FacetCount). On a
// refusal the workspace is left exactly as it was. Sets no extents: the
// caller fits the model next.
StlReadResult ReadStl(Workspace& ws, const std::string& path);

// Reads a model whose bytes are already in memory (a stream read whole, say)
// exactly as ReadStl reads a regular file of those bytes: the same form
// detection, checks, messages and results.
StlReadResult ReadStlBytes(Workspace& ws, std::span<const std::byte> bytes);

}  // namespace stlprep
