// Text STL files read through ReadStl: into the same table as the binary
// file of the model, a binary file whose header opens with "solid" still
// binary, solids one after the other, and a refusal keeping the loaded model.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "model/FitZone.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::BinaryStlBytes;
using support::MakeBox;
using support::MakeSphere;
using support::Mesh;
using support::TempFileWith;
using support::TextStlBytes;

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Facets 1..FacetCount of both tables, every row, bit for bit.
void ExpectSameTables(const Workspace& got, const Workspace& want) {
  ASSERT_EQ(got.FacetCount, want.FacetCount);
  int differing = 0;
  for (int facet = 1; facet <= want.FacetCount; ++facet) {
    for (int row = kNormalRow; row <= kLastVertexRow; ++row) {
      for (int coord = kX; coord <= kZ; ++coord) {
        if (!SameBits(got.Facets(facet, row, coord), want.Facets(facet, row, coord)) && ++differing <= 5) {
          ADD_FAILURE() << "facet " << facet << " row " << row << " coord " << coord << ": "
                        << got.Facets(facet, row, coord) << " vs " << want.Facets(facet, row, coord);
        }
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

std::string WithCrlf(const std::string& text) {
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  return crlf;
}

// A sphere larger than one read chunk, with facets whose normals need the
// mend: zero, not finite, and one of a facet without area.
Mesh MendedSphere() {
  Mesh mesh = MakeSphere({-3, 40, 2.5f}, 12.75f, 40, 48);
  mesh[0].normal = {0, 0, 0};
  mesh[1].normal = {0, std::numeric_limits<float>::quiet_NaN(), 1};
  mesh[2].normal = {std::numeric_limits<float>::infinity(), 0, 0};
  mesh[3] = {{-0.0f, 0, 0}, {{{1, 2, 3}, {1, 2, 3}, {4, 5, 6}}}};
  return mesh;
}

TEST(TextStlFile, ReadStlGivesTheTableOfTheSameModelInBinary) {
  const Mesh mesh = MendedSphere();
  Workspace fromBinary;
  ASSERT_TRUE(ReadStl(fromBinary, TempFileWith("sphere-binary.stl", BinaryStlBytes(mesh))).Ok());
  ASSERT_NE(fromBinary.Facets(1, kNormalRow, kZ), 0.0f) << "the binary read mends the zero normal";

  const std::string text = TextStlBytes(mesh, "sphere 7");
  for (const std::string& form : {text, WithCrlf(text)}) {
    SCOPED_TRACE(form == text ? "LF" : "CRLF");
    Workspace fromText;
    StlReadResult result = ReadStl(fromText, TempFileWith("sphere-text.stl", form));
    ASSERT_TRUE(result.Ok()) << result.Why().russian;
    EXPECT_EQ(result.Value().statusText, "sphere 7");
    EXPECT_EQ(result.Value().header, "");
    ExpectSameTables(fromText, fromBinary);
  }
}

TEST(TextStlFile, BinaryFileWhoseHeaderOpensWithSolidIsReadAsBinary) {
  const Mesh mesh = MakeBox({0, 0, 0}, {3, 2, 1});
  const std::string bytes = BinaryStlBytes(mesh, "solid box, exported as binary");
  Workspace want;
  support::PutMesh(want, mesh);
  // A size that matches the count is binary at once; one with bytes after the
  // records is first tried as text, fails there and holds the count's records.
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"size matching the count", bytes},
      {"a line end after the records", bytes + "\n"},
      {"a text line after the records", bytes + "endsolid box\n"},
      {"a block of bytes after the records", bytes + std::string(70000, '\x7F')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace ws;
    StlReadResult result = ReadStl(ws, TempFileWith("solid-binary.stl", c.bytes));
    ASSERT_TRUE(result.Ok()) << result.Why().russian;
    EXPECT_EQ(result.Value().header, bytes.substr(0, 80));
    ExpectSameTables(ws, want);
  }

  // A byte short of the count, it can be neither; its head holds NUL bytes,
  // no text does: it is refused as the binary file cut short that it is.
  const std::string cutPath = TempFileWith("solid-binary-cut.stl", bytes.substr(0, bytes.size() - 1));
  StlReadResult cut = ReadStl(want, cutPath);
  ASSERT_FALSE(cut.Ok());
  EXPECT_EQ(cut.Why().russian,
            "«" + cutPath +
                "»: файл обрывается на грани 12 из 12\nчисло граней (байты 80-83) 12, для них "
                "нужно 684 байта, а в файле 683 байта; грань 12 начинается на смещении 634");
  EXPECT_EQ(cut.Why().english,
            cutPath +
                ": the file ends inside facet 12 of 12\nthe facet count (bytes 80-83) is 12, "
                "which takes 684 bytes, the file has 683 bytes; facet 12 starts at byte offset 634");
  EXPECT_EQ(want.FacetCount, 12);

  // A true text file that breaks off keeps the text's refusal.
  const std::string textPath = TempFileWith("text-cut.stl", "solid box\nfacet normal 0 0 1\n");
  StlReadResult text = ReadStl(want, textPath);
  ASSERT_FALSE(text.Ok());
  EXPECT_EQ(text.Why().russian, "«" + textPath + "»: файл обрывается после строки 2: ожидалось «outer loop»");
}

TEST(TextStlFile, SolidsOneAfterTheOtherFillOneTableNamedByTheFirst) {
  const Mesh box = MakeBox({0, 0, 0}, {1, 1, 1});
  const Mesh pyramid = support::MakePyramid(5, 5, 7, 7, 0, 3);
  Workspace ws;
  StlReadResult result =
      ReadStl(ws, TempFileWith("two.stl", TextStlBytes(box, "корпус") + TextStlBytes(pyramid, "top")));
  ASSERT_TRUE(result.Ok()) << result.Why().russian;
  EXPECT_EQ(result.Value().statusText, "корпус") << "a UTF-8 name stands as it is";
  Mesh both = box;
  both.insert(both.end(), pyramid.begin(), pyramid.end());
  Workspace want;
  support::PutMesh(want, both);
  ExpectSameTables(ws, want);
}

TEST(TextStlFile, RefusedTextKeepsTheLoadedModel) {
  const std::string sphere = TextStlBytes(MendedSphere(), "sphere");
  std::size_t lineEnd = 0;
  const int keptLines = 1 + 7 * 3000 + 3;  // inside facet 3001, after its outer loop, past the first chunk
  for (int line = 0; line < keptLines; ++line) lineEnd = sphere.find('\n', lineEnd) + 1;
  ASSERT_GT(lineEnd, 65536u);

  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {"cut short", sphere.substr(0, lineEnd),
       "файл обрывается после строки " + std::to_string(keptLines) + ": ожидалось «vertex»"},
      {"a bad number far in", sphere.substr(0, lineEnd) + "vertex 1 2 x3\n" + sphere.substr(lineEnd),
       "ошибка в строке " + std::to_string(keptLines + 1) + ": «x3» не число"},
  };

  const std::string boxPath = TempFileWith("loaded.stl", TextStlBytes(MakeBox({0, 0, 0}, {10, 7, 9}), "box"));
  Workspace ws, loaded;
  for (Workspace* each : {&ws, &loaded}) {
    ASSERT_TRUE(ReadStl(*each, boxPath).Ok());
    FitZone(*each);
  }
  const float* const modelTable = ws.FacetVertices(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = TempFileWith("bad.stl", c.bytes);
    StlReadResult result = ReadStl(ws, path);
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.Why().russian, "«" + path + "»: " + c.message);
    ExpectSameTables(ws, loaded);
    EXPECT_EQ(ws.MaxX, loaded.MaxX);
    EXPECT_EQ(ws.MaxY, loaded.MaxY);
    EXPECT_EQ(ws.MaxZ, loaded.MaxZ);
    EXPECT_EQ(ws.FacetVertices(1), modelTable) << "the refused file was read into a table apart";
  }
}

}  // namespace
}  // namespace stlprep
