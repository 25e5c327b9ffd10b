// The text form of STL: solids of facets written as keyword lines, checked
// line by line into staged facets before anything reaches the facet table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/StagedFacets.h"

namespace stlprep {

// Bytes a line may hold before its LF (a CR before the LF counts).
constexpr std::size_t kMaxTextLine = 4096;

struct TextStlResult {
  bool ok = false;
  std::string message;    // why the text was refused (Russian, naming the line); empty when ok
  int facetCount = 0;     // facets staged, all solids together
  std::string solidName;  // NAME of the first solid, its bytes as they stand
};

// Reads the text in pieces of any size, so that a file can be streamed in
// fixed chunks; facet i (from 0) is staged in staging[i], at most kMaxFacets
// of them. Normals are staged as read, also when zero or not finite (the
// commit mends them); every staged vertex coordinate is finite.
class TextStlParser {
 public:
  explicit TextStlParser(std::span<StagedFacet> staging);

  // Takes the next bytes of the file; false once the text is refused, after
  // which further bytes are ignored.
  bool Feed(std::string_view bytes);

  // The file has ended: takes its last line and says whether the text was whole.
  TextStlResult Finish();

 private:
  enum class Expect { Solid, FacetOrEndsolid, OuterLoop, Vertex, Endloop, Endfacet };

  static std::string ExpectedText(Expect expect);
  void TakeLine(std::string_view line);
  StagedFacet& OpenFacet() { return staging_[static_cast<std::size_t>(facetCount_)]; }
  bool TakeTriple(std::string_view keyword, std::string_view rest, std::array<float, 3>& staged,
                  bool finiteOnly);
  bool ExpectLineEnd(std::string_view rest);
  void RefuseUnexpected(std::string_view keyword);
  void Refuse(const std::string& what);

  std::span<StagedFacet> staging_;
  Expect expect_ = Expect::Solid;
  std::int64_t line_ = 0;  // number of the line being taken, from 1; a hostile file may hold billions
  int facetCount_ = 0;
  int vertexCount_ = 0;  // vertices of the open facet
  bool sawSolid_ = false;
  bool refused_ = false;
  std::string solidName_;
  std::string message_;
  std::array<char, kMaxTextLine> carry_{};  // a line split between two pieces
  std::size_t carryLength_ = 0;
};

}  // namespace stlprep
