// The reader on raw bytes, either form: a refusal leaves the workspace as it
// was, an accepted model stores only finite values with finite extents.
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "support/Shapes.h"

namespace stlprep::fuzz {
namespace {

// What a load may change, copied bit for bit so that not-a-number compares.
struct Snapshot {
  int facetCount = 0;
  std::vector<float> vertices, normals;
  double extents[7] = {};
  std::string resolutions;

  explicit Snapshot(const Workspace& ws) : facetCount(ws.FacetCount) {
    vertices.assign(ws.FacetVertices(1), ws.FacetVertices(1) + 9 * static_cast<std::size_t>(facetCount));
    for (int facet = 1; facet <= facetCount; ++facet) {
      for (int coord = kX; coord <= kZ; ++coord) normals.push_back(ws.Facets(facet, kNormalRow, coord));
    }
    const double values[7] = {ws.MinX, ws.MinY, ws.MinZ, ws.MaxX, ws.MaxY, ws.MaxZ, ws.Span};
    std::memcpy(extents, values, sizeof extents);
    resolutions = ws.ResX + "|" + ws.ResY + "|" + ws.ResZ;
  }

  bool SameBits(const Snapshot& other) const {
    return facetCount == other.facetCount && vertices.size() == other.vertices.size() &&
           std::memcmp(vertices.data(), other.vertices.data(), vertices.size() * sizeof(float)) == 0 &&
           std::memcmp(normals.data(), other.normals.data(), normals.size() * sizeof(float)) == 0 &&
           std::memcmp(extents, other.extents, sizeof extents) == 0 && resolutions == other.resolutions;
  }
};

bool AllFinite(const std::vector<float>& values) {
  for (float value : values) {
    if (!std::isfinite(value)) return false;
  }
  return true;
}

// Each axis's highest vertex coordinate less its lowest, as the fit takes it.
bool FiniteExtents(const Workspace& ws) {
  for (int axis = 0; axis < 3; ++axis) {
    float low = ws.FacetVertices(1)[axis], high = low;
    for (int vertex = 0; vertex < 3 * ws.FacetCount; ++vertex) {
      const float value = ws.FacetVertices(1)[3 * vertex + axis];
      low = std::fmin(low, value);
      high = std::fmax(high, value);
    }
    if (ws.FacetCount > 0 && !std::isfinite(high - low)) return false;
  }
  return true;
}

Workspace& SharedWorkspace() {
  static Workspace ws;
  return ws;
}

// A model already loaded, which a refused input must leave as it is.
void LoadTheBox(Workspace& ws) {
  static const std::string box = support::BinaryStlBytes(support::MakeBox({-1, 2, 3}, {4, 5.5f, 6}));
  const StlReadResult read = ReadStlBytes(ws, std::as_bytes(std::span(box)), "box.stl");
  Require(read.Ok(), "the box loads");
}

}  // namespace
}  // namespace stlprep::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace stlprep;
  using namespace stlprep::fuzz;
  Workspace& ws = SharedWorkspace();
  LoadTheBox(ws);
  const Snapshot before(ws);
  const StlReadResult read = ReadStlBytes(ws, std::as_bytes(std::span(data, size)), "input.stl");
  const Snapshot after(ws);
  if (!read.Ok()) {
    const Refusal& why = read.Why();
    Require(why.russian.rfind("«input.stl»: ", 0) == 0 && why.russian.size() > 15,
            "a refusal names the file");
    Require(why.english.rfind("input.stl: ", 0) == 0 && why.english.size() > 11, "and says why in English");
    Require(after.SameBits(before), "a refusal leaves the workspace as it was");
    return 0;
  }
  Require(ws.FacetCount >= 0 && ws.FacetCount <= kMaxFacets, "the facet count fits the table");
  Require(AllFinite(after.vertices), "every stored vertex coordinate is finite");
  Require(AllFinite(after.normals), "every stored normal component is finite");
  Require(FiniteExtents(ws), "every extent is finite");
  return 0;
}
