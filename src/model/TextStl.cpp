// Parsing text STL line by line: keywords in any letter case, any blanks
// between tokens, LF or CRLF, numbers read the same whatever the locale.
#include "model/TextStl.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "model/FacetStore.h"
#include "model/HeaderText.h"
#include "model/Plural.h"

namespace stlprep {
namespace {

constexpr std::string_view kKeywords[] = {"solid",  "facet",   "normal",   "outer",   "loop",
                                          "vertex", "endloop", "endfacet", "endsolid"};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `keyword` is lower case; the token may be in any letter case.
bool SameWord(std::string_view token, std::string_view keyword) {
  if (token.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < token.size(); ++i) {
    if (LowerAscii(token[i]) != keyword[i]) return false;
  }
  return true;
}

bool IsKeyword(std::string_view token) {
  for (std::string_view keyword : kKeywords) {
    if (SameWord(token, keyword)) return true;
  }
  return false;
}

// Takes the next token off the front of `rest`, skipping blanks before it.
std::string_view NextToken(std::string_view& rest) {
  std::size_t start = 0;
  while (start < rest.size() && IsBlank(rest[start])) ++start;
  std::size_t end = start;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  std::string_view token = rest.substr(start, end - start);
  rest.remove_prefix(end);
  return token;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// For a number from_chars found out of range: whether it is too large rather
// than too small, from the power of ten of its first significant digit. The
// floats reach from about 1e-45 to 3.4e38, so the dividing line is far from both.
bool IsOverflow(std::string_view number) {
  std::size_t i = (number.front() == '-') ? 1 : 0;
  long long power = 0;
  bool significant = false;
  for (; i < number.size() && IsDigit(number[i]); ++i) {
    if (significant) ++power;
    significant = significant || number[i] != '0';
  }
  if (i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && IsDigit(number[i]); ++i) {
      if (!significant) --power;
      significant = significant || number[i] != '0';
    }
  }
  long long exponent = 0;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    bool negative = i < number.size() && number[i] == '-';
    if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
    constexpr long long kFarBeyondFloats = 1000000;
    for (; i < number.size() && IsDigit(number[i]); ++i) {
      exponent = std::min(exponent * 10 + (number[i] - '0'), kFarBeyondFloats);
    }
    if (negative) exponent = -exponent;
  }
  return power + exponent >= 0;
}

// A real in decimal or exponent notation, with an optional sign. A value
// beyond the floats becomes infinity and one below them zero, both signed, as
// the nearest float would be. False when the token is not a number.
bool ParseReal(std::string_view token, float& value) {
  if (token.size() > 1 && token[0] == '+' && (IsDigit(token[1]) || token[1] == '.')) token.remove_prefix(1);
  if (token.empty()) return false;
  const char* end = token.data() + token.size();
  auto [stop, error] = std::from_chars(token.data(), end, value, std::chars_format::general);
  if (stop != end) return false;
  if (error == std::errc::result_out_of_range) {
    float magnitude = IsOverflow(token) ? std::numeric_limits<float>::infinity() : 0.0f;
    value = token.front() == '-' ? -magnitude : magnitude;
    return true;
  }
  return error == std::errc();
}

// The text between an opening and a closing quote, appended in turn: GCC 12
// at -O3 warns falsely of overlapping copies in a literal + string.
std::string Between(std::string_view open, std::string_view text, std::string_view close) {
  std::string quoted;
  quoted.reserve(open.size() + text.size() + close.size());
  quoted.append(open).append(text).append(close);
  return quoted;
}

// A word in quotes: «word» in Russian, "word" in English.
Refusal Quoted(std::string_view text) { return {Between("«", text, "»"), Between("\"", text, "\"")}; }

// A piece of the file as a message shows it: its first 40 bytes read like the
// header of a binary file, control characters as blanks, so that a binary
// file taken for text gives a readable message.
Refusal QuotedFromFile(std::string_view text) {
  constexpr std::size_t kShownBytes = 40;
  std::string shown = HeaderText(text.substr(0, kShownBytes));
  if (text.size() > kShownBytes) shown += "…";
  return Quoted(shown);
}

}  // namespace

Refusal TextStlParser::ExpectedText(Expect expect) {
  switch (expect) {
    case Expect::Solid:
      return Quoted("solid");
    case Expect::FacetOrEndsolid:
      return {"«facet normal» или «endsolid»", "\"facet normal\" or \"endsolid\""};
    case Expect::OuterLoop:
      return Quoted("outer loop");
    case Expect::Vertex:
      return Quoted("vertex");
    case Expect::Endloop:
      return Quoted("endloop");
    case Expect::Endfacet:
      return Quoted("endfacet");
  }
  return {};
}

TextStlParser::TextStlParser(FacetTable& table) : table_(table) { assert(table.Capacity() >= 0); }

bool TextStlParser::Feed(std::string_view bytes) {
  while (!refused_ && !bytes.empty()) {
    std::size_t lineEnd = bytes.find('\n');
    std::string_view piece = bytes.substr(0, lineEnd);
    if (carryLength_ + piece.size() > kMaxTextLine) {
      ++line_;
      Refuse("строка длиннее " + std::to_string(kMaxTextLine) + " байт",
             "the line is longer than " + std::to_string(kMaxTextLine) + " bytes");
      break;
    }
    if (lineEnd == std::string_view::npos) {
      std::memcpy(carry_.data() + carryLength_, piece.data(), piece.size());
      carryLength_ += piece.size();
      break;
    }
    bytes.remove_prefix(lineEnd + 1);
    if (carryLength_ == 0) {
      TakeLine(piece);
    } else {
      std::memcpy(carry_.data() + carryLength_, piece.data(), piece.size());
      TakeLine(std::string_view(carry_.data(), carryLength_ + piece.size()));
      carryLength_ = 0;
    }
  }
  return !refused_;
}

Result<TextStlFacts> TextStlParser::Finish() {
  if (!refused_ && carryLength_ > 0) {
    TakeLine(std::string_view(carry_.data(), carryLength_));
    carryLength_ = 0;
  }
  if (!refused_ && (expect_ != Expect::Solid || !sawSolid_)) {
    const Refusal expected = ExpectedText(expect_);
    const std::string line = std::to_string(line_);
    refusal_ = {"файл обрывается после строки " + line + ": ожидалось " + expected.russian,
                "the file ends after line " + line + ": expected " + expected.english};
    refused_ = true;
  }
  if (refused_) return refusal_;
  return TextStlFacts{facetCount_, solidName_};
}

void TextStlParser::TakeLine(std::string_view line) {
  ++line_;
  std::string_view rest = line;
  std::string_view keyword = NextToken(rest);
  if (keyword.empty()) return;  // blank lines are allowed anywhere
  switch (expect_) {
    case Expect::Solid:
      if (!SameWord(keyword, "solid")) return RefuseUnexpected(keyword);
      if (!sawSolid_) solidName_ = TrimBlanks(rest);
      sawSolid_ = true;
      expect_ = Expect::FacetOrEndsolid;
      return;
    case Expect::FacetOrEndsolid:
      if (SameWord(keyword, "endsolid")) {
        expect_ = Expect::Solid;  // its NAME, if any, is not checked against the solid's
        return;
      }
      if (!SameWord(keyword, "facet")) return RefuseUnexpected(keyword);
      if (facetCount_ == table_.Capacity()) {
        const std::string room = std::to_string(table_.Capacity());
        return Refuse("граней больше " + room + ", столько таблица не вмещает",
                      "more than " + room + " facets, more than the table holds");
      }
      if (!SameWord(NextToken(rest), "normal")) {
        return Refuse("после «facet» ожидалось «normal»", "\"normal\" expected after \"facet\"");
      }
      if (TakeTriple("facet normal", rest, normal_.data(), false)) expect_ = Expect::OuterLoop;
      return;
    case Expect::OuterLoop:
      if (!SameWord(keyword, "outer")) return RefuseUnexpected(keyword);
      if (!SameWord(NextToken(rest), "loop")) {
        return Refuse("после «outer» ожидалось «loop»", "\"loop\" expected after \"outer\"");
      }
      if (ExpectLineEnd(rest)) {
        vertexCount_ = 0;
        expect_ = Expect::Vertex;
      }
      return;
    case Expect::Vertex:
      if (SameWord(keyword, "endloop")) {
        return Refuse("в грани не три вершины, а " + std::to_string(vertexCount_),
                      "the facet has " + Counted(vertexCount_, kVerticesEn) + ", not 3");
      }
      if (!SameWord(keyword, "vertex")) return RefuseUnexpected(keyword);
      if (TakeTriple("vertex", rest, table_.Vertices(OpenFacet()) + 3 * vertexCount_, true) &&
          ++vertexCount_ == 3) {
        expect_ = Expect::Endloop;
      }
      return;
    case Expect::Endloop:
      if (SameWord(keyword, "vertex")) {
        return Refuse("в грани больше трёх вершин", "the facet has more than 3 vertices");
      }
      if (!SameWord(keyword, "endloop")) return RefuseUnexpected(keyword);
      if (ExpectLineEnd(rest)) expect_ = Expect::Endfacet;
      return;
    case Expect::Endfacet:
      if (!SameWord(keyword, "endfacet")) return RefuseUnexpected(keyword);
      if (ExpectLineEnd(rest)) {
        StoreNormal(table_, OpenFacet(), normal_);
        ++facetCount_;
        expect_ = Expect::FacetOrEndsolid;
      }
      return;
  }
}

// Three numbers into values[0..2] and nothing after them; vertex coordinates
// (finiteOnly) must be finite, a normal that is not is mended when stored.
bool TextStlParser::TakeTriple(std::string_view keyword, std::string_view rest, float* values,
                               bool finiteOnly) {
  for (int coord = 0; coord < 3; ++coord) {
    std::string_view token = NextToken(rest);
    float value = 0;
    if (token.empty()) {
      const Refusal quoted = Quoted(keyword);
      Refuse("после " + quoted.russian + " нужны три числа",
             "three numbers expected after " + quoted.english);
      return false;
    }
    if (!ParseReal(token, value)) {
      const Refusal quoted = QuotedFromFile(token);
      Refuse(quoted.russian + " не число", quoted.english + " is not a number");
      return false;
    }
    if (finiteOnly && !std::isfinite(value)) {
      const Refusal quoted = QuotedFromFile(token);
      Refuse("координата вершины " + quoted.russian + " не конечное число",
             "the vertex coordinate " + quoted.english + " is not finite");
      return false;
    }
    values[coord] = value;
  }
  return ExpectLineEnd(rest);
}

bool TextStlParser::ExpectLineEnd(std::string_view rest) {
  std::string_view extra = TrimBlanks(rest);
  if (extra.empty()) return true;
  const Refusal quoted = QuotedFromFile(extra);
  Refuse("лишний текст " + quoted.russian + " в конце строки",
         "extra text " + quoted.english + " at the line's end");
  return false;
}

void TextStlParser::RefuseUnexpected(std::string_view keyword) {
  const Refusal expected = ExpectedText(expect_);
  const Refusal found = QuotedFromFile(keyword);
  const bool known = IsKeyword(keyword);
  Refuse("ожидалось " + expected.russian + ", а " + (known ? "стоит " : "неизвестное слово ") + found.russian,
         "expected " + expected.english + ", found " + (known ? "" : "the unknown word ") + found.english);
}

void TextStlParser::Refuse(const std::string& russian, const std::string& english) {
  const std::string line = std::to_string(line_);
  refusal_ = {"ошибка в строке " + line + ": " + russian, "error in line " + line + ": " + english};
  refused_ = true;
}

}  // namespace stlprep
