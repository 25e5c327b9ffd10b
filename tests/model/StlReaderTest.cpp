// Reading binary STL files built in the test: the decoding of every kind of
// real, the facet count, the header, what is skipped and mended, and each
// load replacing the model whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "StlFiles.h"
#include "model/FitZone.h"
#include "model/HeaderText.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::BinaryStlBytes;
using support::Bits;
using support::MakeBox;
using support::MakeSphere;
using support::Mesh;
using support::Patched;
using support::RealOffset;
using support::Strip;
using support::TempFileWith;
using namespace std::string_literals;

struct RealCase {
  const char* bytes;  // b0 b1 b2 b3, in file order
  float value;
};

// The exponent field of a real, from its two last bytes.
int ExponentField(const RealCase& c) {
  auto b2 = static_cast<unsigned char>(c.bytes[2]), b3 = static_cast<unsigned char>(c.bytes[3]);
  return 2 * (b3 % 128) + b2 / 128;
}

void ExpectDecoded(const std::vector<RealCase>& cases) {
  const int n = static_cast<int>(cases.size());
  std::string bytes = BinaryStlBytes(Strip(n));
  for (int i = 0; i < n; ++i) {
    std::string pattern(cases[i].bytes, 4);
    bytes = Patched(bytes, RealOffset(i + 1, 1, 0), pattern);  // vertex 1, X
    bytes = Patched(bytes, RealOffset(i + 1, 0, 1), pattern);  // normal, Y
  }
  Workspace ws;
  StlReadResult result = ReadStl(ws, TempFileWith("reals.stl", bytes));
  ASSERT_TRUE(result.Ok()) << result.Why().russian;
  ASSERT_EQ(ws.FacetCount, n);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Bits(ws.Facets(i + 1, kFirstVertexRow, kX)), Bits(cases[i].value));
    EXPECT_EQ(Bits(ws.Facets(i + 1, kNormalRow, kY)), Bits(cases[i].value));
  }
}

TEST(StlReader, DecodesEveryKindOfRealFromItsBytes) {
  const std::vector<RealCase> cases = {
      {"\x00\x00\x80\x3F", 1.0f},
      {"\x00\x00\x80\xBF", -1.0f},
      {"\x00\x00\x48\x41", 12.5f},
      {"\x00\x00\x00\x00", 0.0f},
      {"\x00\x00\x00\x80", -0.0f},
      {"\x01\x00\x00\x00", std::numeric_limits<float>::denorm_min()},
      {"\x01\x00\x00\x80", -std::numeric_limits<float>::denorm_min()},
      {"\xFF\xFF\x7F\x00", std::numeric_limits<float>::min() - std::numeric_limits<float>::denorm_min()},
      {"\x00\x00\x80\x00", std::numeric_limits<float>::min()},
      {"\xFF\xFF\x7F\x7F", std::numeric_limits<float>::max()},
      {"\x01\x00\x80\x3F", 1.0f + std::numeric_limits<float>::epsilon()},
      {"\xCD\xCC\xCC\x3D", 0.1f},
      {"\x00\x40\x1C\xC6", -10000.0f},
  };
  {
    SCOPED_TRACE("a file with reals of the top exponents, which the reader checks in full");
    ExpectDecoded(cases);
  }
  // Without them no extent can overflow, and the records go straight into
  // the table: the same values must come out.
  std::vector<RealCase> ordinary;
  for (const RealCase& c : cases) {
    if (ExponentField(c) < 254) ordinary.push_back(c);
  }
  ASSERT_EQ(ordinary.size(), cases.size() - 1);
  SCOPED_TRACE("a file of ordinary reals");
  ExpectDecoded(ordinary);
}

TEST(StlReader, TakesTheCountFromFourLittleEndianBytes) {
  struct Case {
    const char* bytes;
    int count;
  };
  const Case cases[] = {{"\x01\x00\x00\x00", 1}, {"\x00\x01\x00\x00", 256}, {"\xF0\x49\x02\x00", 150000}};
  Workspace ws;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    std::string bytes = Patched(BinaryStlBytes(Strip(c.count)), 80, std::string(c.bytes, 4));
    StlReadResult result = ReadStl(ws, TempFileWith("count.stl", bytes));
    ASSERT_TRUE(result.Ok()) << result.Why().russian;
    EXPECT_EQ(ws.FacetCount, c.count);
    EXPECT_EQ(ws.Facets(c.count, kFirstVertexRow, kX), static_cast<float>(c.count - 1));
  }
}

TEST(StlReader, EmptyModelOfEightyFourBytesLoads) {
  Workspace ws;
  std::string bytes = BinaryStlBytes({}, "empty part");
  ASSERT_EQ(bytes.size(), 84u);
  StlReadResult result = ReadStl(ws, TempFileWith("empty.stl", bytes));
  ASSERT_TRUE(result.Ok()) << result.Why().russian;
  EXPECT_EQ(ws.FacetCount, 0);
  EXPECT_EQ(result.Value().header, bytes.substr(0, 80));
  FitZone(ws);
  EXPECT_EQ(ws.MaxX, 200);
  EXPECT_EQ(ws.MaxY, 200);
  EXPECT_EQ(ws.MaxZ, 200);
}

TEST(StlReader, GivesTheHeaderBytesAndTheirStatusText) {
  std::string header = std::string("\xCC\xEE\xE4\xE5\xEB\xFC solid\0\x01", 14) + std::string(66, '\0');
  Workspace ws;
  StlReadResult result = ReadStl(ws, TempFileWith("header.stl", BinaryStlBytes(Strip(2), header)));
  ASSERT_TRUE(result.Ok()) << result.Why().russian;
  EXPECT_EQ(result.Value().header, header);
  EXPECT_EQ(result.Value().statusText, HeaderText(header));
  EXPECT_EQ(result.Value().statusText.substr(0, 20), "Модель solid  ");
}

TEST(StlReader, SkipsAttributesAndIgnoresBytesAfterTheLastRecord) {
  Mesh sphere = MakeSphere({1, 2, 3}, 4, 4, 6);
  std::string plain = BinaryStlBytes(sphere);
  std::string noisy = plain;
  for (std::size_t facet = 1; facet <= sphere.size(); ++facet) {
    noisy = Patched(noisy, RealOffset(static_cast<int>(facet), 4, 0), "\xA5\xFF"s);  // the attribute
  }
  noisy += std::string(37, '\x7F') + "solid trailing text";

  Workspace expected, ws;
  ASSERT_TRUE(ReadStl(expected, TempFileWith("plain.stl", plain)).Ok());
  ASSERT_TRUE(ReadStl(ws, TempFileWith("noisy.stl", noisy)).Ok());
  ASSERT_EQ(ws.FacetCount, static_cast<int>(sphere.size()));
  for (int facet = 1; facet <= ws.FacetCount; ++facet) {
    for (int row = kNormalRow; row <= kLastVertexRow; ++row) {
      for (int coord = kX; coord <= kZ; ++coord) {
        ASSERT_EQ(Bits(ws.Facets(facet, row, coord)), Bits(expected.Facets(facet, row, coord)));
      }
    }
  }
}

TEST(StlReader, MendsZeroAndNotFiniteNormalsFromTheVertexOrder) {
  Mesh box = MakeBox({0, 0, 0}, {3, 4, 5});
  std::string bytes = BinaryStlBytes(box);
  for (int facet = 1; facet <= 6; ++facet)
    bytes = Patched(bytes, RealOffset(facet, 0, 0), std::string(12, '\0'));
  bytes = Patched(bytes, RealOffset(7, 0, 0), "\x00\x00\x80\x7F"s);  // +infinity
  bytes = Patched(bytes, RealOffset(8, 0, 2), "\xFF\xFF\xFF\xFF"s);  // not-a-number
  Workspace ws;
  ASSERT_TRUE(ReadStl(ws, TempFileWith("normals.stl", bytes)).Ok());
  for (int facet = 1; facet <= 12; ++facet) {
    SCOPED_TRACE(facet);
    EXPECT_EQ(ws.Facets(facet, kNormalRow, kX), box[facet - 1].normal.x);
    EXPECT_EQ(ws.Facets(facet, kNormalRow, kY), box[facet - 1].normal.y);
    EXPECT_EQ(ws.Facets(facet, kNormalRow, kZ), box[facet - 1].normal.z);
  }
}

TEST(StlReader, EachLoadReplacesTheWholeModel) {
  const Mesh first = Strip(100);
  const Mesh second = MakeBox({-1, -1, -1}, {1, 1, 1});
  const Mesh third = Strip(5000);  // more than a fresh session's table holds
  Workspace ws;
  for (const Mesh* mesh : {&first, &second, &third, &second}) {
    SCOPED_TRACE(mesh->size());
    ASSERT_TRUE(ReadStl(ws, TempFileWith("model.stl", BinaryStlBytes(*mesh))).Ok());
    Workspace want;
    support::PutMesh(want, *mesh);
    ASSERT_EQ(ws.FacetCount, static_cast<int>(mesh->size()));
    for (int facet = 1; facet <= ws.FacetCount; ++facet) {
      for (int row = kNormalRow; row <= kLastVertexRow; ++row) {
        for (int coord = kX; coord <= kZ; ++coord) {
          ASSERT_EQ(Bits(ws.Facets(facet, row, coord)), Bits(want.Facets(facet, row, coord)))
              << "facet " << facet << " row " << row << " coord " << coord;
        }
      }
    }
  }
}

}  // namespace
}  // namespace stlprep
