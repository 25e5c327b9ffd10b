// The resolution text: which texts are accepted, what they stand for, and that
// a refused text leaves the work-zone sizes alone.
#include <gtest/gtest.h>

#include <string>

#include "model/Resolution.h"
#include "model/Workspace.h"

namespace stlprep {
namespace {

struct Accepted {
  const char* typed;
  double value;
  const char* text;
};

const Accepted kAccepted[] = {
    {"200", 200, "200"},
    {"1", 1, "1"},
    {"2000", 2000, "2000"},
    {"150.5", 150.5, "150.5"},
    {"150,5", 150.5, "150.5"},
    {"  300\t", 300, "300"},
    {"0200.250", 200.25, "200.25"},
    {"7.", 7, "7"},
    {"1999.999", 1999.999, "1999.999"},
};

TEST(Resolution, AcceptsDecimalNumbersFromOneTo2000) {
  for (const Accepted& c : kAccepted) {
    SCOPED_TRACE(c.typed);
    ResolutionParse parse = ParseResolution(c.typed);
    ASSERT_TRUE(parse.value);
    EXPECT_EQ(*parse.value, c.value);
    EXPECT_EQ(parse.text, c.text);
    EXPECT_TRUE(parse.message.empty());
  }
}

TEST(Resolution, RefusesOtherTextsNamingTheRange) {
  const char* refused[] = {"",     "   ",   "abc",  "0",   "0.5", "2000.5", "5000", "-200",  "+200", "2e2",
                           "1.5.", "12,5.", "0x10", "inf", "nan", "20 0",   ".",    "200px", "١٢"};
  for (const char* typed : refused) {
    SCOPED_TRACE(typed);
    ResolutionParse parse = ParseResolution(typed);
    EXPECT_FALSE(parse.value);
    EXPECT_TRUE(parse.text.empty());
    EXPECT_NE(parse.message.find("от 1 до 2000"), std::string::npos) << parse.message;
  }
}

TEST(Resolution, SetResolutionChangesAllThreeSizesOrNone) {
  Workspace ws;
  EXPECT_TRUE(SetResolution(ws, " 150,5 ").value);
  EXPECT_EQ(ws.ResX, "150.5");
  EXPECT_EQ(ws.ResY, "150.5");
  EXPECT_EQ(ws.ResZ, "150.5");
  EXPECT_EQ(ResolutionValue(ws.ResZ), 150.5);

  ResolutionParse refused = SetResolution(ws, "3000");
  EXPECT_FALSE(refused.value);
  EXPECT_FALSE(refused.message.empty());
  EXPECT_EQ(ws.ResX, "150.5");
  EXPECT_EQ(ws.ResY, "150.5");
  EXPECT_EQ(ws.ResZ, "150.5");
}

TEST(Resolution, ValueOfATextThatIsNoResolutionIsTheInitialOne) {
  EXPECT_EQ(ResolutionValue("200"), 200);
  EXPECT_EQ(ResolutionValue("1.25"), 1.25);
  EXPECT_EQ(ResolutionValue("garbage"), 200);
  EXPECT_EQ(ResolutionValue("0"), 200);
}

}  // namespace
}  // namespace stlprep
