// The text form of STL: solids of facets written as keyword lines, checked
// line by line into a fresh facet table that is not yet the model's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/FacetTable.h"
#include "model/Result.h"

namespace stlprep {

// Bytes a line may hold before its LF (a CR before the LF counts).
constexpr std::size_t kMaxTextLine = 4096;

// The fewest bytes a facet takes in text: its seven lines with one-digit
// numbers, one blank between tokens and LF line ends ("facet normal 0 0 0",
// "outer loop", three of "vertex 0 0 0", "endloop", "endfacet"). A text of n
// bytes holds at most n / kMinTextFacetBytes + 1 facets.
constexpr std::size_t kMinTextFacetBytes = 86;

// What a whole text gave.
struct TextStlFacts {
  int facetCount = 0;     // facets read, all solids together
  std::string solidName;  // NAME of the first solid, its bytes as they stand
};

// Reads the text in pieces of any size, so that a file can be streamed in
// fixed chunks; the i-th facet of the text goes to facet i of the table, at
// most table.Capacity() of them (a text with more is refused). Each normal is
// stored by StoreNormal, mended when zero or not finite; every vertex
// coordinate written is finite. The table's extents are not checked here.
class TextStlParser {
 public:
  explicit TextStlParser(FacetTable& table);

  // Takes the next bytes of the file; false once the text is refused, after
  // which further bytes are ignored.
  bool Feed(std::string_view bytes);

  // The file has ended: takes its last line and says whether the text was
  // whole. A refusal names the line: "ошибка в строке 5: ..." or "файл
  // обрывается после строки 12: ...".
  Result<TextStlFacts> Finish();

 private:
  enum class Expect { Solid, FacetOrEndsolid, OuterLoop, Vertex, Endloop, Endfacet };

  static Refusal ExpectedText(Expect expect);
  void TakeLine(std::string_view line);
  // The facet being read, the one after the last one finished.
  int OpenFacet() const { return facetCount_ + 1; }
  bool TakeTriple(std::string_view keyword, std::string_view rest, float* values, bool finiteOnly);
  bool ExpectLineEnd(std::string_view rest);
  void RefuseUnexpected(std::string_view keyword);
  void Refuse(const std::string& russian, const std::string& english);

  FacetTable& table_;
  std::array<float, 3> normal_{};  // of the open facet, stored once its vertices are in
  Expect expect_ = Expect::Solid;
  std::int64_t line_ = 0;  // number of the line being taken, from 1; a hostile file may hold billions
  int facetCount_ = 0;
  int vertexCount_ = 0;  // vertices of the open facet
  bool sawSolid_ = false;
  bool refused_ = false;
  std::string solidName_;
  Refusal refusal_;
  std::array<char, kMaxTextLine> carry_{};  // a line split between two pieces
  std::size_t carryLength_ = 0;
};

}  // namespace stlprep
