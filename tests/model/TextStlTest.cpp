// Text STL: the facets a text gives, whatever its letter case, blanks, line
// ends and number notation, and every refusal naming its line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model/TextStl.h"
#include "model/Workspace.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using testing::MakeBox;
using testing::MakeSphere;
using testing::Mesh;
using testing::TextStlBytes;
using testing::Vec3;

constexpr std::string_view kOneFacet =
    "facet normal 0 0 1\n outer loop\n  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n endloop\nendfacet\n";

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class TextStlParse : public ::testing::Test {
 protected:
  // Feeds the text in pieces of `piece` bytes, as a file read in chunks would.
  TextStlResult Parse(std::string_view text, std::size_t piece = 65536) {
    TextStlParser parser(staging_);
    for (std::size_t at = 0; at < text.size(); at += piece) parser.Feed(text.substr(at, piece));
    return parser.Finish();
  }

  void ExpectStaged(const Mesh& mesh) {
    for (std::size_t i = 0; i < mesh.size(); ++i) {
      SCOPED_TRACE("facet " + std::to_string(i));
      const Vec3 rows[4] = {mesh[i].normal, mesh[i].vertices[0], mesh[i].vertices[1], mesh[i].vertices[2]};
      for (int row = 0; row < 4; ++row) {
        const std::array<float, 3>& staged = row == 0 ? staging_[i].normal : staging_[i].vertices[row - 1];
        EXPECT_TRUE(SameBits(staged[0], rows[row].x)) << "row " << row << " x " << staged[0];
        EXPECT_TRUE(SameBits(staged[1], rows[row].y)) << "row " << row << " y " << staged[1];
        EXPECT_TRUE(SameBits(staged[2], rows[row].z)) << "row " << row << " z " << staged[2];
      }
    }
  }

  std::vector<StagedFacet> staging_ = std::vector<StagedFacet>(kMaxFacets);
};

TEST_F(TextStlParse, GivesBackEveryFloatOfTheWrittenMesh) {
  Mesh mesh = MakeSphere({1.25f, -3.5f, 1e-3f}, 17.3f, 9, 14);
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{1} << 20}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    TextStlResult result = Parse(TextStlBytes(mesh, "sphere"), piece);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.facetCount, static_cast<int>(mesh.size()));
    EXPECT_EQ(result.solidName, "sphere");
    ExpectStaged(mesh);
  }
}

TEST_F(TextStlParse, TakesAnyLetterCaseBlanksCrlfAndNumberNotation) {
  const std::string text =
      "  \r\n\tSolid   Part 7 \t\r\n"
      "FACET\tNORMAL  +1.0E+00 -0." +
      std::string(60, '0') +
      "1 .5\r\n"
      "  Outer   Loop\r\n"
      "    VERTEX 1.5e1 -2.5E-3 +3\r\n"
      "    vertex 1e-50 -1E-50 12.\r\n"
      "\r\n"
      "    vErTeX 0.000001e6 3.4028234e38 -1.17549435e-38\r\n"
      "  EndLoop\r\n"
      "EndFacet \r\n"
      "ENDSOLID Part 7";  // no line end after the last line
  TextStlResult result = Parse(text);
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(result.facetCount, 1);
  EXPECT_EQ(result.solidName, "Part 7");
  const StagedFacet& f = staging_[0];
  EXPECT_EQ(f.normal[0], 1.0f);
  EXPECT_TRUE(SameBits(f.normal[1], -0.0f));
  EXPECT_EQ(f.normal[2], 0.5f);
  EXPECT_EQ(f.vertices[0][0], 15.0f);
  EXPECT_EQ(f.vertices[0][1], -0.0025f);
  EXPECT_EQ(f.vertices[0][2], 3.0f);
  EXPECT_TRUE(SameBits(f.vertices[1][0], 0.0f)) << "below the floats: zero";
  EXPECT_TRUE(SameBits(f.vertices[1][1], -0.0f)) << "below the floats: zero of its sign";
  EXPECT_EQ(f.vertices[1][2], 12.0f);
  EXPECT_EQ(f.vertices[2][0], 1.0f);
  EXPECT_EQ(f.vertices[2][1], 3.4028234e38f);
  EXPECT_EQ(f.vertices[2][2], -1.17549435e-38f);
}

TEST_F(TextStlParse, StagesNormalsThatAreNotFiniteForTheMend) {
  TextStlResult result = Parse(
      "solid s\nfacet normal 1e39 nan -inf\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
      "endloop\nendfacet\nendsolid\n");
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(staging_[0].normal[0], std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(staging_[0].normal[1]));
  EXPECT_EQ(staging_[0].normal[2], -std::numeric_limits<float>::infinity());
}

TEST_F(TextStlParse, ReadsSolidsOneAfterTheOther) {
  Mesh box = MakeBox({0, 0, 0}, {1, 2, 3});
  Mesh sphere = MakeSphere({5, 5, 5}, 2, 4, 6);
  TextStlResult result = Parse(TextStlBytes(box, "first") + "\n" + TextStlBytes(sphere, "second"));
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(result.solidName, "first");
  Mesh both = box;
  both.insert(both.end(), sphere.begin(), sphere.end());
  EXPECT_EQ(result.facetCount, static_cast<int>(both.size()));
  ExpectStaged(both);
}

TEST_F(TextStlParse, EmptySolidAndNamelessSolid) {
  TextStlResult result = Parse("solid\nendsolid\n");
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(result.facetCount, 0);
  EXPECT_EQ(result.solidName, "");
}

struct Refusal {
  const char* what;
  std::string text;
  std::string message;  // the whole message, line number included
};

TEST_F(TextStlParse, RefusesBadTextNamingTheLine) {
  const std::string open = "solid s\nfacet normal 0 0 1\nouter loop\n";                   // lines 1-3
  const std::string threeVertices = open + "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n";  // lines 4-6
  const std::string whole = threeVertices + "endloop\nendfacet\n";                        // lines 7-8
  const Refusal cases[] = {
      {"text before the solid", "hello\n" + whole,
       "Строка 1: ожидалось «solid», а неизвестное слово «hello»."},
      {"unknown keyword", "solid s\nfacett normal 0 0 1\n",
       "Строка 2: ожидалось «facet normal» или «endsolid», а неизвестное слово «facett»."},
      {"facet without normal", "solid s\n\nfacet 0 0 1\n", "Строка 3: после «facet» ожидалось «normal»."},
      {"outer without loop", "solid s\nfacet normal 0 0 1\nouter\n",
       "Строка 3: после «outer» ожидалось «loop»."},
      {"vertex before outer loop", "solid s\nfacet normal 0 0 1\nvertex 0 0 0\n",
       "Строка 3: ожидалось «outer loop», а стоит «vertex»."},
      {"two vertices", open + "vertex 0 0 0\nvertex 1 0 0\nendloop\n",
       "Строка 6: в грани не три вершины, а 2."},
      {"no vertices", open + "endloop\n", "Строка 4: в грани не три вершины, а 0."},
      {"four vertices", threeVertices + "vertex 1 1 0\n", "Строка 7: в грани больше трёх вершин."},
      {"missing endloop", threeVertices + "endfacet\n", "Строка 7: ожидалось «endloop», а стоит «endfacet»."},
      {"missing endfacet", threeVertices + "endloop\nfacet normal 0 0 1\n",
       "Строка 8: ожидалось «endfacet», а стоит «facet»."},
      {"missing endfacet before endsolid", threeVertices + "endloop\nendsolid s\n",
       "Строка 8: ожидалось «endfacet», а стоит «endsolid»."},
      {"a word for a number", open + "vertex 0 zero 0\n", "Строка 4: «zero» не число."},
      {"two points", open + "vertex 0 1.2.3 0\n", "Строка 4: «1.2.3» не число."},
      {"a decimal comma", open + "vertex 0 1,5 0\n", "Строка 4: «1,5» не число."},
      {"hexadecimal", "solid s\nfacet normal 0x1 0 0\n", "Строка 2: «0x1» не число."},
      {"a sign alone", open + "vertex - 0 0\n", "Строка 4: «-» не число."},
      {"two numbers", open + "vertex 0 0\n", "Строка 4: после «vertex» нужны три числа."},
      {"a normal of two numbers", "solid s\nfacet normal 0 1\n",
       "Строка 2: после «facet normal» нужны три числа."},
      {"four numbers", open + "vertex 0 0 0 0\n", "Строка 4: лишний текст «0» в конце строки."},
      {"text after endloop", threeVertices + "endloop now\n", "Строка 7: лишний текст «now» в конце строки."},
      {"an infinite coordinate", open + "vertex 0 inf 0\n",
       "Строка 4: координата вершины «inf» не конечное число."},
      {"a coordinate not a number", open + "vertex 0 0 -nan\n",
       "Строка 4: координата вершины «-nan» не конечное число."},
      {"a coordinate beyond the floats", open + "vertex 0 0 3.5e38\n",
       "Строка 4: координата вершины «3.5e38» не конечное число."},
      {"a coordinate beyond the floats without exponent",
       open + "vertex 0 0 -" + std::string(40, '9') + ".5\n",
       "Строка 4: координата вершины «-" + std::string(40, '9') + ".5» не конечное число."},
      {"cut inside a facet", threeVertices, "Файл обрывается после строки 6: ожидалось «endloop»."},
      {"cut inside a vertex list", open + "vertex 0 0 0",
       "Файл обрывается после строки 4: ожидалось «vertex»."},
      {"no endsolid", whole + "\n\n",
       "Файл обрывается после строки 10: ожидалось «facet normal» или «endsolid»."},
      {"nothing at all", "\n \n", "Файл обрывается после строки 2: ожидалось «solid»."},
      {"a line too long", open + "vertex 0 0 0" + std::string(5000, ' ') + "\n",
       "Строка 4: строка длиннее 4096 байт."},
      {"text after the solid", whole + "endsolid s\nthe end\n",
       "Строка 10: ожидалось «solid», а неизвестное слово «the»."},
  };
  for (const Refusal& refusal : cases) {
    SCOPED_TRACE(refusal.what);
    for (std::size_t piece : {std::size_t{3}, std::size_t{65536}}) {
      TextStlResult result = Parse(refusal.text, piece);
      EXPECT_FALSE(result.ok);
      EXPECT_EQ(result.message, refusal.message);
      EXPECT_EQ(result.facetCount, 0);
    }
  }
}

TEST_F(TextStlParse, LineCapIsExactAcrossPieces) {
  const std::string longestName(kMaxTextLine - std::string_view("solid ").size(), 'n');
  for (std::size_t piece : {std::size_t{1000}, std::size_t{65536}}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    TextStlResult longest = Parse("solid " + longestName + "\nendsolid\n", piece);
    ASSERT_TRUE(longest.ok) << longest.message;
    EXPECT_EQ(longest.solidName, longestName);
    TextStlResult crlf = Parse("solid " + longestName + "\r\nendsolid\n", piece);
    EXPECT_EQ(crlf.message, "Строка 1: строка длиннее 4096 байт.");
    TextStlResult endless = Parse("solid x\n" + std::string(3 * kMaxTextLine, 'x'), piece);
    EXPECT_EQ(endless.message, "Строка 2: строка длиннее 4096 байт.");
  }
}

TEST_F(TextStlParse, HoldsAtMostTheTableCapacity) {
  auto parseFacets = [this](int count) {
    TextStlParser parser(staging_);
    parser.Feed("solid many\n");
    for (int i = 0; i < count; ++i) parser.Feed(kOneFacet);
    parser.Feed("endsolid many\n");
    return parser.Finish();
  };
  TextStlResult full = parseFacets(kMaxFacets);
  ASSERT_TRUE(full.ok) << full.message;
  EXPECT_EQ(full.facetCount, kMaxFacets);
  EXPECT_EQ(staging_[kMaxFacets - 1].vertices[1][0], 1.0f);

  TextStlResult over = parseFacets(kMaxFacets + 1);
  EXPECT_FALSE(over.ok);
  // Line 1 is the solid, then seven lines a facet: the extra facet opens on
  // the line after 150000 of them.
  EXPECT_EQ(over.message, "Строка " + std::to_string(2 + 7 * kMaxFacets) +
                              ": граней больше 150000, столько таблица не вмещает.");
}

}  // namespace
}  // namespace stlprep
