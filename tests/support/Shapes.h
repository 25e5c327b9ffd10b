// Test shapes built in code: closed triangle meshes with outward normals, and
// the ways tests hand them to the system (a binary STL file, or the table).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace stlprep {
class Workspace;
}

namespace stlprep::support {

struct Vec3 {
  float x, y, z;
};

struct Triangle {
  Vec3 normal;
  std::array<Vec3, 3> vertices;  // counter-clockwise seen from outside
};

using Mesh = std::vector<Triangle>;

// An axis-aligned box, 12 facets with outward unit normals.
Mesh MakeBox(Vec3 low, Vec3 high);
// A closed UV sphere: `rings` bands of latitude, `segments` of longitude,
// 2 * segments * (rings - 1) facets.
Mesh MakeSphere(Vec3 centre, float radius, int rings, int segments);
// A square pyramid: base (x0, y0)-(x1, y1) at z = base, apex above the centre.
Mesh MakePyramid(float x0, float y0, float x1, float y1, float base, float apexZ);

// A fixed sequence of floats in [0, range), the same on every run and
// machine, for shapes strewn at random but alike each time.
class SteadyRandom {
 public:
  explicit SteadyRandom(std::uint32_t seed) : state_(seed) {}
  float Next(float range) {
    state_ = state_ * 1664525u + 1013904223u;
    return range * static_cast<float>(state_ >> 8) / 16777216.0f;
  }

 private:
  std::uint32_t state_;
};

// `count` small triangles strewn through a 100 x 60 x 80 box, each corner
// within 1 of its facet's own point, no two sharing an edge.
Mesh StrewnFacets(int count);

// The same surface facing the other way, corners listed the other way round
// and normals negated: the wall of a cavity of that shape.
Mesh InsideOut(Mesh mesh);
// One mesh after another in one table.
Mesh Joined(std::initializer_list<Mesh> meshes);

// The outward unit normal of the vertex order (right-hand rule).
Vec3 FaceNormal(const std::array<Vec3, 3>& vertices);

// The bytes of a binary STL file of the mesh; the header is padded or cut to 80.
std::string BinaryStlBytes(const Mesh& mesh, const std::string& header = "stlprep test");
// The mesh written as text STL, one solid named `name`.
std::string TextStlBytes(const Mesh& mesh, const std::string& name = "test");

void WriteFile(const std::string& path, const std::string& bytes);

// Makes the mesh the model straight away, as a load does: facets 1..n of a
// table with room for at least n, FacetCount n, its shells found.
void PutMesh(Workspace& ws, const Mesh& mesh);

// Writes the bytes to TempPath(name) and gives that path.
std::string TempFileWith(const std::string& name, const std::string& bytes);

}  // namespace stlprep::support
