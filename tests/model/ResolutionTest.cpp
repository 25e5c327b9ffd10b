// The resolution text: which texts are accepted, what they stand for, and that
// a refused text leaves the work-zone sizes alone.
#include <gtest/gtest.h>

#include <string>

#include "model/Resolution.h"
#include "model/Workspace.h"
#include "support/OneLanguage.h"

namespace stlprep {
namespace {

// One accepted input with the number it gives and the text that is kept for it. That text has a
// point for a comma and no outer blanks or needless zeros: "0200.250" becomes "200.25".
struct Accepted {
  const char* typed;
  double value;
  const char* text;
};

// Both ends of the range, 1 and 2000, are themselves accepted.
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
    Result<AcceptedResolution> parse = ParseResolution(c.typed);
    ASSERT_TRUE(parse.Ok());
    // The comparison is exact, so the parsed number must be the very double that the compiler
    // makes of the same decimal.
    EXPECT_EQ(parse.Value().value, c.value);
    EXPECT_EQ(parse.Value().text, c.text);
  }
}

// Each refusal names the rule the text breaks, in the window's words and in
// the tool's, each in one language.
TEST(Resolution, RefusesOtherTextsNamingTheRuleAndTheRange) {
  struct Refused {
    const char* typed;
    const char* russian;
    const char* english;
  };
  // The order of the checks shows where a text breaks two rules: "-0" is refused as zero and not
  // as negative, and "-5" as negative and not as below 1. The message repeats the text with its
  // comma but without the outer blanks, so " -200,5 " appears as -200,5. Nothing is rounded before
  // the range check: 0.9999 stays below 1.
  const Refused cases[] = {
      {"", "Разрешение не задано: нужно число от 1 до 2000",
       "the resolution is not given: use a number from 1 to 2000"},
      {"   ", "Разрешение не задано: нужно число от 1 до 2000",
       "the resolution is not given: use a number from 1 to 2000"},
      {"abc", "«abc» не число: разрешение задаётся числом от 1 до 2000",
       "\"abc\" is not a number: the resolution is a number from 1 to 2000"},
      {"-5", "Разрешение -5 отрицательное: нужно число от 1 до 2000",
       "the resolution -5 is negative: use a number from 1 to 2000"},
      {" -200,5 ", "Разрешение -200,5 отрицательное: нужно число от 1 до 2000",
       "the resolution -200,5 is negative: use a number from 1 to 2000"},
      {"0", "Разрешение 0 равно нулю: нужно число от 1 до 2000",
       "the resolution cannot be 0: use a number from 1 to 2000"},
      {"0,000", "Разрешение 0,000 равно нулю: нужно число от 1 до 2000",
       "the resolution cannot be 0,000: use a number from 1 to 2000"},
      {"-0", "Разрешение -0 равно нулю: нужно число от 1 до 2000",
       "the resolution cannot be -0: use a number from 1 to 2000"},
      {"0.5", "Разрешение 0.5 меньше 1: нужно число от 1 до 2000",
       "the resolution 0.5 is below 1: use a number from 1 to 2000"},
      {"0.9999", "Разрешение 0.9999 меньше 1: нужно число от 1 до 2000",
       "the resolution 0.9999 is below 1: use a number from 1 to 2000"},
      {"2000.5", "Разрешение 2000.5 больше 2000: нужно число от 1 до 2000",
       "the resolution 2000.5 is above 2000: use a number from 1 to 2000"},
      {"5000", "Разрешение 5000 больше 2000: нужно число от 1 до 2000",
       "the resolution 5000 is above 2000: use a number from 1 to 2000"},
      {"-", "«-» не число: разрешение задаётся числом от 1 до 2000",
       "\"-\" is not a number: the resolution is a number from 1 to 2000"},
      {"--5", "«--5» не число: разрешение задаётся числом от 1 до 2000",
       "\"--5\" is not a number: the resolution is a number from 1 to 2000"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.typed);
    Result<AcceptedResolution> parse = ParseResolution(c.typed);
    // The reason is read below, so the test must stop here if the text was accepted.
    ASSERT_FALSE(parse.Ok());
    EXPECT_EQ(parse.Why().russian, c.russian);
    EXPECT_EQ(parse.Why().english, c.english);
    EXPECT_EQ(support::EnglishWordIn(parse.Why().russian), "");
    EXPECT_TRUE(support::IsAscii(parse.Why().english));
  }
  // The rest of what is no decimal number is "not a number".
  const char* notNumbers[] = {"+200", "2e2",  "1.5.", "12,5.", "0x10", "inf",
                              "nan",  "20 0", ".",    "200px", "١٢"};
  // Several of these, such as "2e2", "0x10", "inf" and "nan", are numbers to the C library's
  // strtod, so the parser has to be stricter than that. Digits of another script are refused as
  // well, and so are a second separator, a blank inside the number and a point with no digits.
  for (const char* typed : notNumbers) {
    SCOPED_TRACE(typed);
    Result<AcceptedResolution> parse = ParseResolution(typed);
    ASSERT_FALSE(parse.Ok());
    EXPECT_EQ(parse.Why().russian,
              "«" + std::string(typed) + "» не число: разрешение задаётся числом от 1 до 2000");
  }
}

TEST(Resolution, SetResolutionChangesAllThreeSizesOrNone) {
  Workspace ws;
  // The sizes receive the tidied text and not the typed one, so blanks and comma are gone in the
  // checks below.
  EXPECT_TRUE(SetResolution(ws, " 150,5 ").Ok());
  EXPECT_EQ(ws.ResX, "150.5");
  EXPECT_EQ(ws.ResY, "150.5");
  EXPECT_EQ(ws.ResZ, "150.5");
  EXPECT_EQ(ResolutionValue(ws.ResZ), 150.5);

  // A refusal must come before any of the three sizes is written; otherwise the axes could end up
  // with different resolutions.
  Result<AcceptedResolution> refused = SetResolution(ws, "3000");
  EXPECT_FALSE(refused.Ok());
  EXPECT_EQ(ws.ResX, "150.5");
  EXPECT_EQ(ws.ResY, "150.5");
  EXPECT_EQ(ws.ResZ, "150.5");
}

TEST(Resolution, ValueOfATextThatIsNoResolutionIsTheInitialOne) {
  EXPECT_EQ(ResolutionValue("200"), 200);
  EXPECT_EQ(ResolutionValue("1.25"), 1.25);
  // A text that cannot be read as a number falls back to 200, so callers always get a usable value
  // and no error.
  EXPECT_EQ(ResolutionValue("garbage"), 200);
  // Zero is a number but lies outside the range from 1 to 2000, so it falls back to 200 too.
  EXPECT_EQ(ResolutionValue("0"), 200);
}

}  // namespace
}  // namespace stlprep
