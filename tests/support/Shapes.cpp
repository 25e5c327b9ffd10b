// Closed test meshes, their binary and text STL forms, and the ways tests put
// them in a file or straight into the facet table.
#include "support/Shapes.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <new>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "model/MeshShells.h"
#include "model/Workspace.h"

namespace stlprep::support {
namespace {

Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The normal is worked out from the corner order, so the two agree; listing the corners the other
// way round turns the facet over.
Triangle MakeTriangle(Vec3 a, Vec3 b, Vec3 c) { return {FaceNormal({a, b, c}), {a, b, c}}; }

// Two triangles of the quad a-b-c-d, counter-clockwise seen from outside.
void AddQuad(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  // Both triangles use the diagonal a-c, one running it from c to a and the other from a to c, as
  // neighbours on a closed surface must.
  mesh.push_back(MakeTriangle(a, b, c));
  mesh.push_back(MakeTriangle(a, c, d));
}

// Shifts take the bytes out lowest first whatever the machine's own byte order, as binary STL
// wants: 1.0f, bits 0x3F800000, goes out as 00 00 80 3F.
void PutFloat(std::string& out, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

}  // namespace

// Normalised cross product of the two edges leaving the first corner: (0,0,0), (1,0,0), (0,1,0)
// gives u = (1,0,0), w = (0,1,0) and the normal (0,0,1).
Vec3 FaceNormal(const std::array<Vec3, 3>& v) {
  Vec3 u = Sub(v[1], v[0]);
  Vec3 w = Sub(v[2], v[0]);
  Vec3 n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
  float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  // Coinciding corners span no area; dividing by the zero length would give NaN.
  if (length == 0) return {0, 0, 0};
  return {n.x / length, n.y / length, n.z / length};
}

// In the corner names each digit stands for x, y, z in turn, 0 taking lo and 1 taking hi. The
// normals point outward only if lo is below hi on each axis; swapping the two on one axis turns
// the box inside out.
Mesh MakeBox(Vec3 lo, Vec3 hi) {
  Mesh mesh;
  Vec3 p000{lo.x, lo.y, lo.z}, p100{hi.x, lo.y, lo.z}, p010{lo.x, hi.y, lo.z}, p110{hi.x, hi.y, lo.z};
  Vec3 p001{lo.x, lo.y, hi.z}, p101{hi.x, lo.y, hi.z}, p011{lo.x, hi.y, hi.z}, p111{hi.x, hi.y, hi.z};
  AddQuad(mesh, p000, p010, p110, p100);  // bottom, facing -z
  AddQuad(mesh, p001, p101, p111, p011);  // top, +z
  AddQuad(mesh, p000, p100, p101, p001);  // front, -y
  AddQuad(mesh, p010, p011, p111, p110);  // back, +y
  AddQuad(mesh, p000, p001, p011, p010);  // left, -x
  AddQuad(mesh, p100, p110, p111, p101);  // right, +x
  return mesh;
}

// Works on its own copy, so the caller's mesh is unchanged. Corners and normal must turn together,
// or the stored normal would contradict the corner order.
Mesh InsideOut(Mesh mesh) {
  for (Triangle& t : mesh) {
    std::swap(t.vertices[1], t.vertices[2]);
    t.normal = {-t.normal.x, -t.normal.y, -t.normal.z};
  }
  return mesh;
}

Mesh Joined(std::initializer_list<Mesh> meshes) {
  Mesh joined;
  for (const Mesh& mesh : meshes) joined.insert(joined.end(), mesh.begin(), mesh.end());
  return joined;
}

Mesh MakeSphere(Vec3 c, float r, int rings, int segments) {
  // The last segment meets the first and both poles are single points
  // exactly: sin(pi) and sin(2 pi) come out as about 1e-16, not 0, which a
  // sphere about the origin would keep, leaving its seam and poles unshared.
  auto point = [&](int ring, int segment) {
    double theta = std::numbers::pi * ring / rings;  // 0 at the north pole
    // The remainder makes segment number `segments` the same angle as segment 0, so the last
    // column of facets closes on the very points of the first.
    double phi = 2 * std::numbers::pi * (segment % segments) / segments;
    const double across = ring == 0 || ring == rings ? 0.0 : r * std::sin(theta);
    return Vec3{static_cast<float>(c.x + across * std::cos(phi)),
                static_cast<float>(c.y + across * std::sin(phi)),
                static_cast<float>(c.z + r * std::cos(theta))};
  };
  Mesh mesh;
  for (int ring = 0; ring < rings; ++ring) {
    for (int s = 0; s < segments; ++s) {
      // The patch between two rings and two segments: a and d on the upper ring, b and e below
      // them.
      Vec3 a = point(ring, s), b = point(ring + 1, s), d = point(ring, s + 1), e = point(ring + 1, s + 1);
      // In the first band a and d are both the pole, and in the last band b and e are, so one
      // triangle of each patch there would have no area. With 4 rings and 8 segments, 64 triangles
      // less 8 at each pole leave 48.
      if (ring != 0) mesh.push_back(MakeTriangle(a, b, d));
      if (ring != rings - 1) mesh.push_back(MakeTriangle(d, b, e));
    }
  }
  return mesh;
}

Mesh StrewnFacets(int count) {
  // The seed is fixed and each facet draws twelve numbers, so changing the number or order of
  // draws changes the facets that follow.
  SteadyRandom random(12345);
  Mesh mesh(static_cast<std::size_t>(count));
  for (Triangle& triangle : mesh) {
    triangle.normal = {0, 0, 1};
    const float x = random.Next(100), y = random.Next(60), z = random.Next(80);
    // Values in braces are evaluated left to right, unlike function arguments, so x, y and z take
    // their draws in the same order under every compiler.
    for (Vec3& vertex : triangle.vertices)
      vertex = {x + random.Next(1), y + random.Next(1), z + random.Next(1)};
  }
  return mesh;
}

Mesh MakePyramid(float x0, float y0, float x1, float y1, float base, float apexZ) {
  Vec3 apex{(x0 + x1) / 2, (y0 + y1) / 2, apexZ};
  Vec3 a{x0, y0, base}, b{x1, y0, base}, c{x1, y1, base}, d{x0, y1, base};
  Mesh mesh;
  AddQuad(mesh, a, d, c, b);  // base, facing -z
  // The sides run the base edges a-b, b-c, c-d, d-a, opposite to the way the base runs them, so
  // all face outward while x0 < x1, y0 < y1 and the apex is above the base.
  mesh.push_back(MakeTriangle(a, b, apex));
  mesh.push_back(MakeTriangle(b, c, apex));
  mesh.push_back(MakeTriangle(c, d, apex));
  mesh.push_back(MakeTriangle(d, a, apex));
  return mesh;
}

std::string BinaryStlBytes(const Mesh& mesh, const std::string& header) {
  std::string out = header.substr(0, 80);
  out.resize(80, ' ');
  auto count = static_cast<std::uint32_t>(mesh.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((count >> (8 * i)) & 0xFF));
  for (const Triangle& t : mesh) {
    // Twelve floats make 48 bytes, and the two zero bytes of the attribute field below bring a
    // facet to 50; a 12-facet box thus takes 84 + 12 * 50 = 684 bytes.
    for (Vec3 v : {t.normal, t.vertices[0], t.vertices[1], t.vertices[2]}) {
      PutFloat(out, v.x);
      PutFloat(out, v.y);
      PutFloat(out, v.z);
    }
    out.append(2, '\0');
  }
  return out;
}

std::string TextStlBytes(const Mesh& mesh, const std::string& name) {
  std::ostringstream out;
  out.precision(9);  // enough digits to give back every float exactly
  out << "solid " << name << "\n";
  for (const Triangle& t : mesh) {
    out << "  facet normal " << t.normal.x << ' ' << t.normal.y << ' ' << t.normal.z << "\n    outer loop\n";
    for (Vec3 v : t.vertices) out << "      vertex " << v.x << ' ' << v.y << ' ' << v.z << "\n";
    out << "    endloop\n  endfacet\n";
  }
  out << "endsolid " << name << "\n";
  return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this check catches it too.
  if (!file) throw std::runtime_error("cannot write test file " + path);
}

void PutMesh(Workspace& ws, const Mesh& mesh) {
  const int count = static_cast<int>(mesh.size());
  FacetTable* fresh = ws.FreshFacets(count);
  if (fresh == nullptr) throw std::bad_alloc();
  // Facets in the table are numbered from 1, the mesh's from 0.
  for (int n = 1; n <= count; ++n) {
    const Triangle& t = mesh[static_cast<std::size_t>(n - 1)];
    const Vec3 rows[4] = {t.normal, t.vertices[0], t.vertices[1], t.vertices[2]};
    float* normal = fresh->Normal(n);
    float* vertices = fresh->Vertices(n);
    for (int r = 0; r < 4; ++r) {
      // Row 0 is the normal; rows 1 to 3 go to offsets 0, 3 and 6 of the facet's nine vertex
      // floats.
      float* row = r == 0 ? normal : vertices + 3 * (r - 1);
      row[0] = rows[r].x;
      row[1] = rows[r].y;
      row[2] = rows[r].z;
    }
  }
  // The table is handed over only once it is filled, and the shells are sought last because
  // FindShells is given just the workspace.
  ws.TakeFreshFacets(count);
  FindShells(ws);
}

// TempPath creates the folder before the file is written. The same name used again in one process
// overwrites the earlier file.
std::string TempFileWith(const std::string& name, const std::string& bytes) {
  std::string path = TempPath(name);
  WriteFile(path, bytes);
  return path;
}

}  // namespace stlprep::support
