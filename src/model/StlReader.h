// Reading an STL file into the facet table. The one place that touches the
// bytes of an untrusted file: everything is checked before the table changes.
#pragma once

#include <string>

namespace stlprep {

class Workspace;

struct StlReadResult {
  bool ok = false;
  std::string message;     // why the file was refused; empty when ok
  std::string header;      // the 80 header bytes as read; empty for a text file
  std::string statusText;  // what the status bar shows for the file, UTF-8
};

// Reads the file at path into ws (facets 1..FacetCount, FacetCount). On a
// refusal the workspace is left exactly as it was. Sets no extents: the
// caller fits the model next.
StlReadResult ReadStl(Workspace& ws, const std::string& path);

}  // namespace stlprep
