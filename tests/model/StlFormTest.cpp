// Telling binary from text STL: the size that matches the count wins over a
// header that opens with "solid".
#include <gtest/gtest.h>

#include <string>

#include "model/StlForm.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::BinaryStlBytes;
using support::MakeBox;
using support::TextStlBytes;

struct FormCase {
  const char* what;
  std::string bytes;
  std::uint64_t extraSize;  // bytes of the file beyond those given
  StlForm form;
};

TEST(StlForm, SizeMatchingTheCountIsBinaryElseSolidIsText) {
  const std::string binarySolid = BinaryStlBytes(MakeBox({0, 0, 0}, {1, 1, 1}), "solid box from an exporter");
  const std::string text = TextStlBytes(MakeBox({0, 0, 0}, {1, 1, 1}), "box");
  const FormCase cases[] = {
      {"binary, header opens with solid", binarySolid, 0, StlForm::Binary},
      {"binary, plain header", BinaryStlBytes(MakeBox({0, 0, 0}, {1, 1, 1}), "box"), 0, StlForm::Binary},
      {"text", text, 0, StlForm::Text},
      {"solid header, a byte beyond the count", binarySolid + "x", 0, StlForm::Text},
      {"solid header, a byte short of the count", binarySolid.substr(0, binarySolid.size() - 1), 0,
       StlForm::Text},
      {"text in any letter case after blanks", " \r\n\t\v\fSoLiD x\nendsolid\n", 0, StlForm::Text},
      {"shorter than a binary head", "solid\nendsolid\n", 0, StlForm::Text},
      {"solid alone", "solid", 0, StlForm::Text},
      {"cut short of solid", "soli", 0, StlForm::Binary},
      {"other text", "facet normal 0 0 1\n" + std::string(100, ' '), 0, StlForm::Binary},
      {"empty", "", 0, StlForm::Binary},
      {"solid after the head's blanks", std::string(kStlFormHeadBytes, ' '), 10, StlForm::Binary},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string_view head = std::string_view(c.bytes).substr(0, kStlFormHeadBytes);
    EXPECT_EQ(DetectStlForm(c.bytes.size() + c.extraSize, head), c.form);
  }
}

TEST(StlForm, CountIsTakenLittleEndianInSixtyFourBits) {
  std::string head = "solid" + std::string(75, ' ') + "\x01\x02\x03\x04";
  EXPECT_EQ(DetectStlForm(84 + 50 * std::uint64_t{0x04030201}, head), StlForm::Binary);
  EXPECT_EQ(DetectStlForm(84 + 50 * std::uint64_t{0x01020304}, head), StlForm::Text) << "read big-endian";
  head.replace(80, 4, "\xff\xff\xff\xff");
  EXPECT_EQ(DetectStlForm(84 + 50 * std::uint64_t{0xffffffff}, head), StlForm::Binary);
  EXPECT_EQ(DetectStlForm(34, head), StlForm::Text) << "the size that 32 bits would wrap to";
}

}  // namespace
}  // namespace stlprep
