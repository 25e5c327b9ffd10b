// Writes the fuzz targets' seed corpus: small models in both forms, broken
// and odd ones, and surfaces with ordinary and hostile lines, all made in
// code. Run: build/tests/fuzz/make_fuzz_corpus tests/fuzz/corpus
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "support/Shapes.h"

using namespace stlprep::support;

namespace {

template <typename T>
void Append(std::string& bytes, T value) {
  char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  bytes.append(raw, sizeof(T));
}

// The models the reader and the pipeline start from.
struct Model {
  const char* name;
  std::string bytes;
  bool loads;  // seeds the pipeline too
};

std::vector<Model> Models() {
  const Mesh box = MakeBox({-1, 2, 3}, {4, 5.5f, 6});
  const std::string binaryBox = BinaryStlBytes(box);
  std::string nanVertex = binaryBox;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::memcpy(nanVertex.data() + 84 + 12, &nan, sizeof nan);
  return {
      {"box-binary", binaryBox, true},
      {"box-text", TextStlBytes(box, "box"), true},
      {"pyramid-binary", BinaryStlBytes(MakePyramid(0, 0, 40, 40, 0, 30)), true},
      {"sphere-binary", BinaryStlBytes(MakeSphere({0, 0, 0}, 5, 3, 5)), true},
      {"solid-header-binary-newline", BinaryStlBytes(box, "solid box") + "\n", true},
      {"binary-cut-short", binaryBox.substr(0, binaryBox.size() - 7), false},
      {"binary-nan-vertex", nanVertex, false},
      {"binary-no-facets", BinaryStlBytes({}), true},
      {"text-no-facets", "solid empty\nendsolid empty\n", true},
      {"text-bad-number",
       "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 1e99999\nvertex 1 0 0\n"
       "vertex 0 1 0\nendloop\nendfacet\nendsolid x\n",
       false},
  };
}

// A surface, its rectangle and the lines' ends, as LineFuzz reads them.
struct Drawing {
  const char* name;
  std::uint8_t width, height;
  double rectangle[4];
  std::vector<float> ends;  // four a line
};

std::vector<Drawing> Drawings() {
  const float huge = std::numeric_limits<float>::max(), inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  return {
      {"ordinary",
       48,
       40,
       {0, 0, 12, 10},
       {1, 1, 11, 9, 0.5f, 9.5f, 11.5f, 0.25f, 3, 3, 3.1f, 3.2f, -2, 5, 14, 5}},
      {"y-up", 40, 48, {-5, 5, 5, -5}, {-6, -6, 6, 6, 0, -5, 0, 5, 4.9f, 4.9f, -4.9f, -4.9f}},
      {"far-ends",
       6,
       48,
       {2.0, 4.848914197141936e-37, 3.140775369901764e-38, 0.0},
       {0, 2.5275138643629318e+35f, 200, 200}},
      {"top-view-far", 48, 47, {-124.5, 123.5, 124.5, -123.5}, {4e21f, 3.1e21f, 10, -20, -huge, 1, huge, 2}},
      {"non-finite", 16, 16, {0, 0, 16, 16}, {nan, 1, 2, 3, -inf, 4, inf, 4, 1, 1, 15, 15}},
      {"huge-rectangle", 16, 16, {-1e308, 1e308, 1e308, -1e308}, {-huge, -huge, huge, huge, 0, 0, 1, 1}},
      {"one-row", 48, 1, {0, 0, 48, 1}, {-1e30f, 0.5f, 1e30f, 0.75f}},
  };
}

std::string DrawingBytes(const Drawing& drawing) {
  std::string bytes;
  Append(bytes, drawing.width);
  Append(bytes, drawing.height);
  for (double corner : drawing.rectangle) Append(bytes, corner);
  for (float end : drawing.ends) Append(bytes, end);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_fuzz_corpus DIR\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  for (const char* target : {"reader", "pipeline", "lines"})
    std::filesystem::create_directories(dir / target);
  for (const Model& model : Models()) WriteFile((dir / "reader" / model.name).string(), model.bytes);
  // The pipeline's two control bytes: a transform (6 and up for none) and a
  // resolution (1 + byte % 12, a half added when byte / 12 is odd).
  const unsigned char controls[][2] = {{0, 4}, {3, 11}, {5, 19}, {7, 0}};
  for (const Model& model : Models()) {
    if (!model.loads) continue;
    for (const auto& control : controls) {
      const std::string name =
          std::string(model.name) + "-" + std::to_string(control[0]) + "-" + std::to_string(control[1]);
      WriteFile((dir / "pipeline" / name).string(), std::string(control, control + 2) + model.bytes);
    }
  }
  for (const Drawing& drawing : Drawings())
    WriteFile((dir / "lines" / drawing.name).string(), DrawingBytes(drawing));
  return 0;
}
