// Writes the sample models in samples/: small closed meshes made in code, so
// everything the project ships is its own. Run: build/samples/make_samples DIR
#include <iostream>
#include <string>

#include "support/Shapes.h"

using namespace stlprep::support;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_samples DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  WriteFile(dir + "/cube.stl",
            BinaryStlBytes(MakeBox({0, 0, 0}, {20, 20, 20}), "stlprep sample: cube 20 mm"));
  WriteFile(dir + "/pyramid.stl",
            BinaryStlBytes(MakePyramid(0, 0, 40, 40, 0, 30), "stlprep sample: square pyramid"));
  WriteFile(dir + "/sphere.stl",
            BinaryStlBytes(MakeSphere({25, 25, 25}, 25, 24, 48), "stlprep sample: sphere, 2208 facets"));
  WriteFile(dir + "/box-text.stl", TextStlBytes(MakeBox({0, 0, 0}, {30, 20, 10}), "box"));
  return 0;
}
