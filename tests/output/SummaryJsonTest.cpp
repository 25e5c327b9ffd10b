// The summary JSON: escaping of any header text, numbers that read back as
// the same value, and the layout of the object.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "output/SummaryJson.h"

namespace stlprep {
namespace {

TEST(SummaryJson, StringsEscapeQuotesBackslashesAndControls) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\parts\\", "\"C:\\\\parts\\\\\""},
      {"Деталь №1", "\"Деталь №1\""},
      {std::string("a\0b", 3), "\"a\\u0000b\""},
      {"\x1f\x7f", "\"\\u001f\x7f\""},
      {"line\nnext\ttab\r", "\"line\\nnext\\ttab\\r\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(JsonString(c.text), c.json);
  }
}

TEST(SummaryJson, NumbersReadBackExactly) {
  const double single = static_cast<double>(0.7f);
  for (double value : {200.0, 150.5, 0.0, -9999999.0, single, 1e-40}) {
    std::string text = JsonNumber(value);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
  }
  EXPECT_EQ(JsonNumber(200), "200");
  EXPECT_EQ(JsonNumber(150.5), "150.5");
}

TEST(SummaryJson, NonFiniteNumbersBecomeNull) {
  EXPECT_EQ(JsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(JsonNumber(std::numeric_limits<double>::infinity()), "null");
}

TEST(SummaryJson, ObjectHoldsTheKeysInOrder) {
  SliceSummary summary;
  summary.header = "box \"A\"";
  summary.facets = 12;
  summary.resolution = 20.5;
  summary.span = 10;
  summary.maxX = 20;
  summary.maxY = 14;
  summary.maxZ = 2;
  summary.transforms = {"turn-x", "mirror-y"};
  summary.layers = {300, 0};
  summary.islands = {0, 2};
  summary.unsupported = {0, 17};
  EXPECT_EQ(SummaryJson(summary),
            "{\n"
            "  \"header\": \"box \\\"A\\\"\",\n"
            "  \"facets\": 12,\n"
            "  \"resolution\": 20.5,\n"
            "  \"span\": 10,\n"
            "  \"extents\": {\"MaxX\": 20, \"MaxY\": 14, \"MaxZ\": 2},\n"
            "  \"transforms\": [\"turn-x\", \"mirror-y\"],\n"
            "  \"layers\": [300, 0],\n"
            "  \"islands\": [0, 2],\n"
            "  \"unsupported\": [0, 17]\n"
            "}\n");
}

TEST(SummaryJson, EmptyModelHasNullSpanAndNoLayers) {
  SliceSummary summary;
  summary.resolution = 200;
  const std::string json = SummaryJson(summary);
  EXPECT_NE(json.find("\"span\": null,"), std::string::npos) << json;
  for (const char* key : {"transforms", "layers", "islands", "unsupported"}) {
    EXPECT_NE(json.find("\"" + std::string(key) + "\": []"), std::string::npos) << key << " in " << json;
  }
}

}  // namespace
}  // namespace stlprep
