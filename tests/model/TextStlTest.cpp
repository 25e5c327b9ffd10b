// Text STL parsed: the facets a text gives, whatever its letter case, blanks,
// line ends and number notation, the mended normals, every refusal naming its
// line, and the room the facets take.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "model/FacetTable.h"
#include "model/TextStl.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::MakeBox;
using support::MakeSphere;
using support::Mesh;
using support::TextStlBytes;
using support::Vec3;

// One whole facet in seven lines, without a solid line, so that it can be fed any number of times
// between "solid" and "endsolid". The x of its second vertex is 1, which the capacity test looks
// for in the last facet of the full table.
constexpr std::string_view kOneFacet =
    "facet normal 0 0 1\n outer loop\n  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n endloop\nendfacet\n";

// Compares bytes, because == takes 0 and -0 for equal and the tests have to tell them apart.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Each parse gets a new parser, but within a test they all write to the same table_. What
// ExpectStaged and the direct reads see is therefore the latest Parse, facets counted from 1.
class TextStl : public ::testing::Test {
 protected:
  // Feeds the text in pieces of `piece` bytes, as a file read in chunks would.
  Result<TextStlFacts> Parse(std::string_view text, std::size_t piece = 65536) {
    // The parser fills the fixture's table while it is fed, so the facets can still be read from
    // table_ once the parser is gone.
    TextStlParser parser(table_);
    // The cuts fall anywhere, inside words and numbers too, so the parser has to carry an
    // unfinished line from one Feed to the next. Feeding goes on after a refusal as well: the
    // parser must hold its first refusal until Finish. `piece` must be above zero or the loop
    // never ends; the last piece may be shorter, and an empty text feeds nothing.
    for (std::size_t at = 0; at < text.size(); at += piece) parser.Feed(text.substr(at, piece));
    // A last line without a line end is complete only here, so Finish still has to parse it before
    // it can judge whether the text broke off.
    return parser.Finish();
  }

  // Compares the table with the mesh from facet 1 on, bit for bit. The mesh needs finite normals
  // that are not zero, since the parser replaces the others. It does not look at the facet count,
  // which the callers check themselves.
  void ExpectStaged(const Mesh& mesh) {
    for (std::size_t i = 0; i < mesh.size(); ++i) {
      SCOPED_TRACE("facet " + std::to_string(i));
      const Vec3 rows[4] = {mesh[i].normal, mesh[i].vertices[0], mesh[i].vertices[1], mesh[i].vertices[2]};
      // The mesh counts from 0 and the table from 1.
      const int facet = static_cast<int>(i) + 1;
      for (int row = 0; row < 4; ++row) {
        // The three vertices lie one after the other as nine floats, the normal apart from them.
        // Row 3, the last vertex, starts at 3 * (3 - 1) = 6 and takes floats 6 to 8.
        const float* staged = row == 0 ? table_.Normal(facet) : table_.Vertices(facet) + 3 * (row - 1);
        EXPECT_TRUE(SameBits(staged[0], rows[row].x)) << "row " << row << " x " << staged[0];
        EXPECT_TRUE(SameBits(staged[1], rows[row].y)) << "row " << row << " y " << staged[1];
        EXPECT_TRUE(SameBits(staged[2], rows[row].z)) << "row " << row << " z " << staged[2];
      }
    }
  }

  // The room has to be there before a parser writes to the table. A failed assertion in SetUp
  // keeps GoogleTest from running the test's body.
  void SetUp() override { ASSERT_TRUE(table_.Reserve(10000)); }

  FacetTable table_;
};

TEST_F(TextStl, GivesBackEveryFloatOfTheWrittenMesh) {
  Mesh mesh = MakeSphere({1.25f, -3.5f, 1e-3f}, 17.3f, 9, 14);
  // With pieces of one byte every keyword and number is cut at each of its letters; pieces of 7
  // shift the cuts from line to line. The result has to be the same for all sizes.
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{1} << 20}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    Result<TextStlFacts> result = Parse(TextStlBytes(mesh, "sphere"), piece);
    ASSERT_TRUE(result.Ok()) << result.Why().russian;
    EXPECT_EQ(result.Value().facetCount, static_cast<int>(mesh.size()));
    EXPECT_EQ(result.Value().solidName, "sphere");
    ExpectStaged(mesh);
  }
}

TEST_F(TextStl, TakesAnyLetterCaseBlanksCrlfAndNumberNotation) {
  // Blank lines, tabs and "\r" count for nothing, and the blanks around the name are dropped while
  // the one inside stays. The normal's y is -1e-61 written out without an exponent, so only its
  // digits tell that it is too small for a float. The last vertex goes to the ends of the range:
  // the largest float and the smallest normal one.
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
  Result<TextStlFacts> result = Parse(text);
  ASSERT_TRUE(result.Ok()) << result.Why().russian;
  EXPECT_EQ(result.Value().facetCount, 1);
  EXPECT_EQ(result.Value().solidName, "Part 7");
  const float* normal = table_.Normal(1);
  const float* v = table_.Vertices(1);
  // The normal (1, -0, 0.5) is finite and not zero, so it must come through as written and not be
  // computed from the vertices.
  EXPECT_EQ(normal[0], 1.0f);
  EXPECT_TRUE(SameBits(normal[1], -0.0f));
  EXPECT_EQ(normal[2], 0.5f);
  EXPECT_EQ(v[0], 15.0f);
  EXPECT_EQ(v[1], -0.0025f);
  EXPECT_EQ(v[2], 3.0f);
  // 1e-50 and -1E-50 are too small even for a denormal float. They are taken as zeros rather than
  // refused, unlike a coordinate that is too large; only the bits show that the sign was kept.
  EXPECT_TRUE(SameBits(v[3], 0.0f)) << "below the floats: zero";
  EXPECT_TRUE(SameBits(v[4], -0.0f)) << "below the floats: zero of its sign";
  EXPECT_EQ(v[5], 12.0f);
  EXPECT_EQ(v[6], 1.0f);
  EXPECT_EQ(v[7], 3.4028234e38f);
  EXPECT_EQ(v[8], -1.17549435e-38f);
}

TEST_F(TextStl, MendsNormalsThatAreZeroOrNotFiniteFromTheVertexOrder) {
  // The edges from the first vertex are (0, 1, 0) and (1, 0, 0), and their cross product is (0, 0,
  // -1). A mended normal therefore points down, which none of the normals written below does.
  const std::string vertices = "outer loop\nvertex 0 0 0\nvertex 0 1 0\nvertex 1 0 0\nendloop\nendfacet\n";
  // Words such as nan and -inf, and 1e39 beyond the floats, are allowed in a normal, while a
  // vertex with them is refused. In the second facet -0 has to count as zero, or the normal would
  // not be mended.
  Result<TextStlFacts> result =
      Parse("solid s\nfacet normal 1e39 nan -inf\n" + vertices + "facet normal 0 -0 0\n" + vertices +
            "facet normal 0 0 2\n" + vertices + "endsolid\n");
  ASSERT_TRUE(result.Ok()) << result.Why().russian;
  for (int facet : {1, 2}) {
    SCOPED_TRACE(facet);
    EXPECT_EQ(table_.Normal(facet)[0], 0.0f);
    EXPECT_EQ(table_.Normal(facet)[1], 0.0f);
    EXPECT_EQ(table_.Normal(facet)[2], -1.0f);
  }
  // This normal points against the vertex order and has length 2: neither is a reason to mend it,
  // nor is it scaled to length 1.
  EXPECT_EQ(table_.Normal(3)[2], 2.0f) << "a finite normal is kept as written";
}

TEST_F(TextStl, ReadsSolidsOneAfterTheOther) {
  Mesh box = MakeBox({0, 0, 0}, {1, 2, 3});
  Mesh sphere = MakeSphere({5, 5, 5}, 2, 4, 6);
  // The blank line between the solids must not end the reading. The second solid's facets go on in
  // the table after the box's last one, and its name is dropped.
  Result<TextStlFacts> result = Parse(TextStlBytes(box, "first") + "\n" + TextStlBytes(sphere, "second"));
  ASSERT_TRUE(result.Ok()) << result.Why().russian;
  EXPECT_EQ(result.Value().solidName, "first");
  Mesh both = box;
  both.insert(both.end(), sphere.begin(), sphere.end());
  EXPECT_EQ(result.Value().facetCount, static_cast<int>(both.size()));
  ExpectStaged(both);
}

TEST_F(TextStl, EmptySolidAndNamelessSolid) {
  // A solid without facets is a valid text with a count of 0, whereas a text without any solid is
  // refused as cut short.
  Result<TextStlFacts> result = Parse("solid\nendsolid\n");
  ASSERT_TRUE(result.Ok()) << result.Why().russian;
  EXPECT_EQ(result.Value().facetCount, 0);
  EXPECT_EQ(result.Value().solidName, "");
}

struct RefusedText {
  const char* what;
  std::string text;
  std::string message;  // the whole Russian message, line number included
};

// The tool's English says the same of the same line.
void ExpectEnglishNamesTheSameLine(const Refusal& refusal) {
  const std::string& russian = refusal.russian;
  const std::size_t digits = russian.find_first_of("0123456789");
  const std::string line = russian.substr(digits, russian.find(':') - digits);
  // rfind with position 0 can match only at the start, so it serves as "starts with".
  const std::string prefix = russian.rfind("ошибка", 0) == 0 ? "error in line " : "the file ends after line ";
  EXPECT_EQ(refusal.english.rfind(prefix + line + ": ", 0), 0u) << refusal.english;
}

TEST_F(TextStl, RefusesBadTextNamingTheLine) {
  const std::string open = "solid s\nfacet normal 0 0 1\nouter loop\n";                   // lines 1-3
  const std::string threeVertices = open + "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n";  // lines 4-6
  const std::string whole = threeVertices + "endloop\nendfacet\n";                        // lines 7-8
  const RefusedText cases[] = {
      {"text before the solid", "hello\n" + whole,
       "ошибка в строке 1: ожидалось «solid», а неизвестное слово «hello»"},
      {"unknown keyword", "solid s\nfacett normal 0 0 1\n",
       "ошибка в строке 2: ожидалось «facet normal» или «endsolid», а неизвестное слово «facett»"},
      {"facet without normal", "solid s\n\nfacet 0 0 1\n",
       "ошибка в строке 3: после «facet» ожидалось «normal»"},
      {"outer without loop", "solid s\nfacet normal 0 0 1\nouter\n",
       "ошибка в строке 3: после «outer» ожидалось «loop»"},
      {"vertex before outer loop", "solid s\nfacet normal 0 0 1\nvertex 0 0 0\n",
       "ошибка в строке 3: ожидалось «outer loop», а стоит «vertex»"},
      {"two vertices", open + "vertex 0 0 0\nvertex 1 0 0\nendloop\n",
       "ошибка в строке 6: в грани не три вершины, а 2"},
      {"no vertices", open + "endloop\n", "ошибка в строке 4: в грани не три вершины, а 0"},
      {"four vertices", threeVertices + "vertex 1 1 0\n", "ошибка в строке 7: в грани больше трёх вершин"},
      {"missing endloop", threeVertices + "endfacet\n",
       "ошибка в строке 7: ожидалось «endloop», а стоит «endfacet»"},
      {"missing endfacet", threeVertices + "endloop\nfacet normal 0 0 1\n",
       "ошибка в строке 8: ожидалось «endfacet», а стоит «facet»"},
      {"missing endfacet before endsolid", threeVertices + "endloop\nendsolid s\n",
       "ошибка в строке 8: ожидалось «endfacet», а стоит «endsolid»"},
      {"a word for a number", open + "vertex 0 zero 0\n", "ошибка в строке 4: «zero» не число"},
      {"two points", open + "vertex 0 1.2.3 0\n", "ошибка в строке 4: «1.2.3» не число"},
      {"a decimal comma", open + "vertex 0 1,5 0\n", "ошибка в строке 4: «1,5» не число"},
      {"hexadecimal", "solid s\nfacet normal 0x1 0 0\n", "ошибка в строке 2: «0x1» не число"},
      {"a sign alone", open + "vertex - 0 0\n", "ошибка в строке 4: «-» не число"},
      {"two numbers", open + "vertex 0 0\n", "ошибка в строке 4: после «vertex» нужны три числа"},
      {"a normal of two numbers", "solid s\nfacet normal 0 1\n",
       "ошибка в строке 2: после «facet normal» нужны три числа"},
      {"four numbers", open + "vertex 0 0 0 0\n", "ошибка в строке 4: лишний текст «0» в конце строки"},
      {"text after endloop", threeVertices + "endloop now\n",
       "ошибка в строке 7: лишний текст «now» в конце строки"},
      {"an infinite coordinate", open + "vertex 0 inf 0\n",
       "ошибка в строке 4: координата вершины «inf» не конечное число"},
      {"a coordinate not a number", open + "vertex 0 0 -nan\n",
       "ошибка в строке 4: координата вершины «-nan» не конечное число"},
      {"a coordinate beyond the floats", open + "vertex 0 0 3.5e38\n",
       "ошибка в строке 4: координата вершины «3.5e38» не конечное число"},
      {"a coordinate beyond the floats without exponent", open + "vertex 0 0 -" + std::string(39, '9') + "\n",
       "ошибка в строке 4: координата вершины «-" + std::string(39, '9') + "» не конечное число"},
      {"cut inside a facet", threeVertices, "файл обрывается после строки 6: ожидалось «endloop»"},
      {"cut inside a vertex list", open + "vertex 0 0 0",
       "файл обрывается после строки 4: ожидалось «vertex»"},
      {"no endsolid", whole + "\n\n",
       "файл обрывается после строки 10: ожидалось «facet normal» или «endsolid»"},
      {"nothing at all", "\n \n", "файл обрывается после строки 2: ожидалось «solid»"},
      {"a line too long", open + "vertex 0 0 0" + std::string(5000, ' ') + "\n",
       "ошибка в строке 4: строка длиннее 4096 байт"},
      {"a long word, shown cut", "solid s\n" + std::string(50, 'q') + "\n",
       "ошибка в строке 2: ожидалось «facet normal» или «endsolid», а неизвестное слово «" +
           std::string(40, 'q') + "…»"},
      {"bytes of a binary file, shown as its header would be", "solid s\n\x01\xC4\x80\x7F\x05\n",
       "ошибка в строке 2: ожидалось «facet normal» или «endsolid», а неизвестное слово « ДЂ  »"},
      {"text after the solid", whole + "endsolid s\nthe end\n",
       "ошибка в строке 10: ожидалось «solid», а неизвестное слово «the»"},
  };
  for (const RefusedText& refusal : cases) {
    SCOPED_TRACE(refusal.what);
    // Pieces of 3 bytes cut the keywords and the long line, the other size gives each text in one
    // Feed. Neither the message nor its line may depend on the cuts, and text fed after the bad
    // line must not change them.
    for (std::size_t piece : {std::size_t{3}, std::size_t{65536}}) {
      Result<TextStlFacts> result = Parse(refusal.text, piece);
      ASSERT_FALSE(result.Ok());
      EXPECT_EQ(result.Why().russian, refusal.message);
      ExpectEnglishNamesTheSameLine(result.Why());
    }
  }
}

TEST_F(TextStl, LineCapIsExactAcrossPieces) {
  // "solid " takes 6 of the 4096 bytes, which leaves 4090 for the name: the line is exactly as
  // long as allowed, its "\n" not counted.
  const std::string longestName(kMaxTextLine - std::string_view("solid ").size(), 'n');
  for (std::size_t piece : {std::size_t{1000}, std::size_t{65536}}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    Result<TextStlFacts> longest = Parse("solid " + longestName + "\nendsolid\n", piece);
    ASSERT_TRUE(longest.Ok()) << longest.Why().russian;
    EXPECT_EQ(longest.Value().solidName, longestName);
    Result<TextStlFacts> crlf = Parse("solid " + longestName + "\r\nendsolid\n", piece);
    EXPECT_EQ(crlf.Why().russian, "ошибка в строке 1: строка длиннее 4096 байт");
    EXPECT_EQ(crlf.Why().english, "error in line 1: the line is longer than 4096 bytes");
    // This line has no end at all. It is refused for its length, not as an unknown word, so the
    // parser need not gather an endless line before it gives up.
    Result<TextStlFacts> endless = Parse("solid x\n" + std::string(3 * kMaxTextLine, 'x'), piece);
    EXPECT_EQ(endless.Why().russian, "ошибка в строке 2: строка длиннее 4096 байт");
  }
}

TEST_F(TextStl, HoldsAtMostTheTableCapacity) {
  constexpr int kRoom = 5;
  FacetTable small;
  ASSERT_TRUE(small.Reserve(kRoom));
  // The test rests on room for exactly five facets; with a larger table the sixth would fit and
  // nothing would be refused.
  ASSERT_EQ(small.Capacity(), kRoom);
  // Both runs use the same table, and each new parser starts again at facet 1. Otherwise the
  // second run would be refused at its first facet and not at its sixth.
  auto parseFacets = [&small](int count) {
    TextStlParser parser(small);
    parser.Feed("solid many\n");
    for (int i = 0; i < count; ++i) parser.Feed(kOneFacet);
    parser.Feed("endsolid many\n");
    return parser.Finish();
  };
  Result<TextStlFacts> full = parseFacets(kRoom);
  ASSERT_TRUE(full.Ok()) << full.Why().russian;
  EXPECT_EQ(full.Value().facetCount, kRoom);
  // Float 3 is the x of the second vertex, so the last facet really was written to the last place.
  EXPECT_EQ(small.Vertices(kRoom)[3], 1.0f);

  Result<TextStlFacts> over = parseFacets(kRoom + 1);
  ASSERT_FALSE(over.Ok());
  // Line 1 is the solid, then seven lines a facet: the extra facet opens on
  // the line after five of them.
  EXPECT_EQ(over.Why().russian, "ошибка в строке " + std::to_string(2 + 7 * kRoom) +
                                    ": граней больше 5, столько таблица не вмещает");
}

TEST_F(TextStl, TheSmallestFacetTakesTheBytesTheRoomIsCountedIn) {
  const std::string smallest =
      "facet normal 0 0 0\nouter loop\nvertex 0 0 0\nvertex 0 0 0\nvertex 0 0 0\nendloop\nendfacet\n";
  // The lines take 19 + 11 + 3 * 13 + 8 + 9 = 86 bytes, line ends included. Room counted with a
  // larger number could be too small for a text of such facets.
  EXPECT_EQ(smallest.size(), kMinTextFacetBytes);
  FacetTable room;
  // Room for one facet is enough, and a facet without area and with a zero normal is still
  // accepted.
  ASSERT_TRUE(room.Reserve(1));
  TextStlParser parser(room);
  parser.Feed("solid\n" + smallest + "endsolid");
  EXPECT_TRUE(parser.Finish().Ok());
  // No byte of it can go: a text of n bytes holds at most n / 86 + 1 facets.
  for (std::size_t cut = 0; cut < smallest.size(); ++cut) {
    // Whichever byte goes, the facet breaks: a letter spoils a keyword, a digit leaves two
    // numbers, a blank joins two words and a line end joins two lines.
    SCOPED_TRACE(cut);
    std::string shorter = smallest;
    shorter.erase(cut, 1);
    EXPECT_FALSE(Parse("solid\n" + shorter + "endsolid").Ok());
  }
}

}  // namespace
}  // namespace stlprep
