// The facets a layer cut visits: for every layer, the candidates of its band
// hold each facet that meets its plane, in table order, on models large
// enough to be read and banded in many chunks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "model/Workspace.h"
#include "slicing/LayerSource.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::Mesh;
using support::Vec3;

using Corners = std::array<float, 9>;

support::Triangle Facet(Vec3 a, Vec3 b, Vec3 c) { return {{1, 0, 0}, {{a, b, c}}}; }

// Thin slivers in grid units, facet n at column n % 90 and row n / 90 % 90.
Vec3 At(int n, float dx, float dy, float z) {
  return {static_cast<float>(n % 90) + dx, static_cast<float>(n / 90 % 90) + dy, z};
}

// Short facets between and across the planes, every third one between two
// planes so that it meets none.
Mesh ShortFacets(int count, int layers) {
  Mesh mesh;
  for (int n = 0; n < count; ++n) {
    const float low = static_cast<float>(n % layers) + (n % 3 == 0 ? 0.25F : 0.0F);
    const float high = low + (n % 3 == 0 ? 0.5F : static_cast<float>(n % 5));
    mesh.push_back(Facet(At(n, 0, 0, low), At(n, 1, 0, low), At(n, 0.5F, 1, high)));
  }
  return mesh;
}

// Facets from the bottom to the top among short ones: the bands must widen
// to keep their lists short.
Mesh TallAmongShort(int count, int layers) {
  Mesh mesh = ShortFacets(count, layers);
  for (int n = 0; n < count; n += 2) {
    mesh[static_cast<std::size_t>(n)] =
        Facet(At(n, 0, 0, 0), At(n, 1, 0, 0.5F), At(n, 0.5F, 1, static_cast<float>(layers) + 0.5F));
  }
  return mesh;
}

Corners CornersOf(const float* x, const float* y, const float* z) {
  return {x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2]};
}

// The table's facets whose corners do not all lie above or all below the plane.
std::vector<Corners> MeetingPlane(const Workspace& ws, int layerZ) {
  std::vector<Corners> meeting;
  for (int facet = 1; facet <= ws.FacetCount; ++facet) {
    const float* v = ws.FacetVertices(facet);
    const float x[3] = {v[0], v[3], v[6]}, y[3] = {v[1], v[4], v[7]}, z[3] = {v[2], v[5], v[8]};
    const bool above = std::min({z[0], z[1], z[2]}) > static_cast<float>(layerZ);
    const bool below = std::max({z[0], z[1], z[2]}) < static_cast<float>(layerZ);
    if (!above && !below) meeting.push_back(CornersOf(x, y, z));
  }
  return meeting;
}

TEST(LayerSource, EachLayersCandidatesHoldTheFacetsMeetingItInTableOrder) {
  struct Case {
    const char* name;
    Mesh mesh;
    int layers;
    bool wideBands;
  };
  const Case cases[] = {
      {"short facets", ShortFacets(30000, 40), 40, false},
      {"tall facets among short ones", TallAmongShort(30000, 300), 300, true},
  };
  auto ws = std::make_unique<Workspace>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::PutMesh(*ws, c.mesh);
    ws->MaxX = ws->MaxY = 100;
    ws->MaxZ = c.layers;
    const LayerSource source(*ws);
    ASSERT_EQ(source.LastLayer(), c.layers);
    bool widerThanALayer = false;
    for (int layerZ = 1; layerZ <= c.layers; ++layerZ) {
      const std::span<const std::int32_t> candidates = source.CandidatesOf(layerZ);
      EXPECT_TRUE(std::adjacent_find(candidates.begin(), candidates.end(), std::greater_equal<>()) ==
                  candidates.end())
          << "layer " << layerZ << ": candidates out of order";
      std::vector<Corners> met;
      for (const std::int32_t index : candidates) {
        const SourceFacet facet = source.Facet(index);
        if (source.RangeOf(index).Holds(layerZ)) met.push_back(CornersOf(facet.x, facet.y, facet.z));
      }
      ASSERT_EQ(met, MeetingPlane(*ws, layerZ)) << "layer " << layerZ;
      widerThanALayer = widerThanALayer || candidates.size() > met.size();
    }
    EXPECT_EQ(widerThanALayer, c.wideBands) << "a band of more than one layer holds facets that miss some";
  }
}

}  // namespace
}  // namespace stlprep
