// The summary JSON: escaping of any header text, numbers that read back as
// the same value, the layout of the object, and a JSON parser reading back
// what was meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "output/SummaryJson.h"
#include "support/Machines.h"

namespace stlprep {
namespace {

// Checks the writer at three levels: JsonString and JsonNumber alone, the exact text of a whole
// SummaryJson object, and the values nlohmann's parser gets back from that text. Exact comparisons
// pin spacing and key order, while parsing back pins meaning. Each test fills its own
// SliceSummary, and what it leaves unset shows as null, as an empty list or, for the machine's
// keys, not at all.
TEST(SummaryJson, StringsEscapeQuotesBackslashesAndControls) {
  struct Case {
    std::string text;
    std::string json;
  };
  // The NUL case passes its length of 3, since a plain literal would end at the NUL and leave just
  // "a". Byte 0x1f is escaped but 0x7f goes through as it is, and so does Cyrillic text: JSON
  // requires escapes only below 0x20, for quotes and for backslashes.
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
  // Widened to double, 0.7f is about 0.69999999, not 0.7, so the text needs enough digits to tell
  // the two apart. In the list below, 1e-40 is an ordinary double but too small for a normal
  // float, so a detour through float would show.
  const double single = static_cast<double>(0.7f);
  for (double value : {200.0, 150.5, 0.0, -9999999.0, single, 1e-40}) {
    std::string text = JsonNumber(value);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
  }
  EXPECT_EQ(JsonNumber(200), "200");
  EXPECT_EQ(JsonNumber(150.5), "150.5");
}

TEST(SummaryJson, NonFiniteNumbersBecomeNull) {
  // JSON has no spelling for NaN or infinity, and a bare nan would make the whole object
  // unreadable.
  EXPECT_EQ(JsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(JsonNumber(std::numeric_limits<double>::infinity()), "null");
}

TEST(SummaryJson, ObjectHoldsTheKeysInOrder) {
  SliceSummary summary;
  summary.header = "box \"A\"";
  summary.facets = 12;
  // The six numbers are all different, so two members written under each other's keys would change
  // the text.
  summary.mesh = MeshFacts{2, 1, 3, 4, 12.5, 204800};
  summary.resolution = 20.5;
  summary.span = 10;
  summary.maxX = 20;
  summary.maxY = 14;
  summary.maxZ = 2;
  summary.transforms = {"turn-x", "mirror-y"};
  // Resolutions are held as text but written as bare numbers, and a fit or resolution step is
  // named by its kind: its MirrorX does not appear in the JSON.
  summary.steps = {{StepKind::Fit, Transform::MirrorX, "200"},
                   {StepKind::Resolution, Transform::MirrorX, "20.5"},
                   {StepKind::Transform, Transform::TurnX, "20.5"}};
  summary.layers = {300, 0};
  summary.islands = {0, 2};
  summary.unsupported = {0, 17};
  EXPECT_EQ(SummaryJson(summary),
            "{\n"
            "  \"header\": \"box \\\"A\\\"\",\n"
            "  \"facets\": 12,\n"
            "  \"mesh\": {\"shells\": 2, \"normalsAgainstOutside\": 1, \"unsharedEdges\": 3, "
            "\"sameWayEdges\": 4, \"volumeInFileUnits\": 12.5, \"volumeMm3\": 204800},\n"
            "  \"resolution\": 20.5,\n"
            "  \"span\": 10,\n"
            "  \"extents\": {\"MaxX\": 20, \"MaxY\": 14, \"MaxZ\": 2},\n"
            "  \"transforms\": [\"turn-x\", \"mirror-y\"],\n"
            "  \"steps\": [{\"step\": \"fit\", \"resolution\": 200}, {\"step\": \"resolution\", "
            "\"resolution\": 20.5}, {\"step\": \"turn-x\", \"resolution\": 20.5}],\n"
            "  \"layers\": [300, 0],\n"
            "  \"islands\": [0, 2],\n"
            "  \"unsupported\": [0, 17]\n"
            "}\n");
}

// The per-layer lists and whole extents are written without the library's
// serializer; they must still read as the library writes them.
TEST(SummaryJson, WholeNumbersAreWrittenAsTheLibraryWritesThem) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
  for (std::int64_t value : {std::int64_t{0}, std::int64_t{7}, std::int64_t{-7}, std::int64_t{10},
                             std::int64_t{1} << 53, -(std::int64_t{1} << 53), kMost, kLeast}) {
    SCOPED_TRACE(value);
    SliceSummary summary;
    // A double holds each whole number up to 2^53 exactly. Without the clamp, kMost would round up
    // to 2^63, and the cast back to int64_t below would overflow.
    summary.maxX = static_cast<double>(std::clamp(value, -(std::int64_t{1} << 53), std::int64_t{1} << 53));
    summary.layers = {value, 0, value};
    const std::string json = SummaryJson(summary);
    const std::string written = nlohmann::json(value).dump();
    const std::string extent = nlohmann::json(static_cast<std::int64_t>(summary.maxX)).dump();
    // The zero between two copies of the value checks the separators on both sides, and that a
    // long number leaves nothing behind in the short one after it.
    EXPECT_NE(json.find("\"layers\": [" + written + ", 0, " + written + "],\n"), std::string::npos) << json;
    EXPECT_NE(json.find("{\"MaxX\": " + extent + ", \"MaxY\": 0, "), std::string::npos) << json;
  }
}

TEST(SummaryJson, EmptyModelHasNullSpanAndNoLayers) {
  SliceSummary summary;
  summary.resolution = 200;
  const std::string json = SummaryJson(summary);
  EXPECT_NE(json.find("\"span\": null,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"mesh\": null,"), std::string::npos) << json;
  // An empty list must still be written as [], not left out or null, so that a reader can loop
  // over it without a special case.
  for (const char* key : {"transforms", "layers", "islands", "unsupported"}) {
    std::string empty = "\"";
    empty += key;
    empty += "\": []";
    EXPECT_NE(json.find(empty), std::string::npos) << key << " in " << json;
  }
}

// ordered_json keeps keys in the order they were read, where plain nlohmann::json would sort them
// and hide a wrong order. The parser throws on malformed JSON or ill-formed UTF-8, which fails the
// calling test.
nlohmann::ordered_json ParsedBack(const SliceSummary& summary) {
  return nlohmann::ordered_json::parse(SummaryJson(summary));
}

// U+FFFD stands for each maximal ill-formed part of the bytes: a lead byte
// that cannot start a sequence, a lone continuation, or a sequence cut short.
TEST(SummaryJson, AnyHeaderParsesBackAsMeant) {
  using namespace std::string_literals;
  const std::string replacement = "\xEF\xBF\xBD";
  struct Case {
    std::string header;
    std::string meant;
  };
  // Literals are split after some hex escapes because an escape takes in all hex digits that
  // follow: "\xFFb" would be one escape, not a byte and a letter. E2 82 is a valid start cut short
  // and gives one replacement, while C0 AF gives two, as neither byte can start or continue
  // anything. Spaces at the end are dropped, but leading spaces and a final tab stay, so 80 spaces
  // become an empty header.
  const Case cases[] = {
      {"say \"hi\" C:\\parts\\ \"", "say \"hi\" C:\\parts\\ \""},
      {"nul\0 unit\x1f del\x7f\n\r\t\b\f end\0"s, "nul\0 unit\x1f del\x7f\n\r\t\b\f end\0"s},
      {"Деталь №1 \xF0\x9F\x94\xA9", "Деталь №1 \xF0\x9F\x94\xA9"},
      {"a\xFF"
       "b",
       "a" + replacement + "b"},
      {"cut \xD0", "cut " + replacement},
      {"\xE2\x82"
       "z",
       replacement + "z"},
      {"\xC0\xAF", replacement + replacement},
      {"\xED\xA0\x80", replacement + replacement + replacement},                    // a surrogate
      {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},  // past U+10FFFF
      {"\x80\"\\", replacement + "\"\\"},
      {"box" + std::string(77, ' '), "box"},
      {"  two  words \t  ", "  two  words \t"},
      {std::string(80, ' '), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    SliceSummary summary;
    summary.header = c.header;
    EXPECT_EQ(ParsedBack(summary)["header"].get<std::string>(), c.meant);
  }
}

TEST(SummaryJson, ParsesBackToEveryValueInOrder) {
  SliceSummary summary;
  summary.header = "part";
  summary.facets = 2'000'000'000;
  // 3'000'000'000 and 4'000'000'000 exceed a signed 32-bit integer, and the 5'000'000'000 among
  // the layers exceeds an unsigned one too, so a narrower type on the way would change them.
  summary.mesh = MeshFacts{3'000'000'000, 7, 4'000'000'000, 5, 1e-3, 16.387064};
  summary.resolution = 150.5;
  summary.span = static_cast<double>(0.7f);
  summary.maxX = 301;
  summary.maxY = 0.25;
  summary.maxZ = 150;
  summary.transforms = {"mirror-z", "turn-y"};
  summary.layers = {0, 5'000'000'000, 1};
  summary.islands = {0, 3, 0};
  summary.unsupported = {0, 4'000'000'000, 7};
  const nlohmann::ordered_json json = ParsedBack(summary);
  std::vector<std::string> keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"header", "facets", "mesh", "resolution", "span", "extents",
                                            "transforms", "steps", "layers", "islands", "unsupported"}));
  EXPECT_EQ(json["header"], "part");
  EXPECT_EQ(json["facets"].get<int>(), summary.facets);
  // Comparing the dumped text checks the order of the members as well as their values.
  EXPECT_EQ(
      json["mesh"].dump(),
      R"({"shells":3000000000,"normalsAgainstOutside":7,"unsharedEdges":4000000000,"sameWayEdges":5,"volumeInFileUnits":0.001,"volumeMm3":16.387064})");
  EXPECT_EQ(json["resolution"].get<double>(), 150.5);
  EXPECT_EQ(json["span"].get<double>(), *summary.span);
  EXPECT_EQ(json["extents"].dump(), R"({"MaxX":301,"MaxY":0.25,"MaxZ":150})");
  EXPECT_EQ(json["transforms"].get<std::vector<std::string>>(), summary.transforms);
  EXPECT_EQ(json["layers"].get<std::vector<std::int64_t>>(), summary.layers);
  EXPECT_EQ(json["islands"].get<std::vector<std::int64_t>>(), summary.islands);
  EXPECT_EQ(json["unsupported"].get<std::vector<std::int64_t>>(), summary.unsupported);

  SliceSummary empty;
  const nlohmann::ordered_json emptyJson = ParsedBack(empty);
  EXPECT_TRUE(emptyJson["span"].is_null());
  EXPECT_TRUE(emptyJson["mesh"].is_null());
  EXPECT_TRUE(emptyJson["layers"].is_array());
  EXPECT_TRUE(emptyJson["layers"].empty());
}

TEST(SummaryJson, TrueSizeAddsTheMachineTheRealSizeAndTheAreas) {
  SliceSummary summary;
  summary.layers = {0, 400, 3};
  summary.machine = support::TestMachine(1920, 1080, 0.05);
  summary.machine->mirror = ImageMirror::X;
  summary.sizeX = 10;
  summary.sizeY = 5.5;
  summary.sizeZ = 0.15;
  const nlohmann::ordered_json json = ParsedBack(summary);
  std::vector<std::string> keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  // The three extra keys must come last, after those every summary has.
  EXPECT_EQ(std::vector<std::string>(keys.end() - 3, keys.end()),
            (std::vector<std::string>{"machine", "size", "areas"}));
  // The machine is embedded as an object equal to its own profile text, not as a quoted string.
  EXPECT_EQ(json["machine"], nlohmann::ordered_json::parse(MachineProfileText(*summary.machine)));
  EXPECT_EQ(json["machine"]["mirror"], "x");
  EXPECT_EQ(json["size"].dump(), R"({"X":10,"Y":5.5,"Z":0.15})");
  const std::vector<double> areas = json["areas"].get<std::vector<double>>();
  // Stops here on a wrong count, since the lines below index the list.
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_EQ(areas[0], 0);
  EXPECT_DOUBLE_EQ(areas[1], 1);  // 400 pixels of 0.05 x 0.05 mm
  // 3 pixels x 0.0025 mm² each; the product need not be exact in binary, hence the comparison with
  // a tolerance.
  EXPECT_DOUBLE_EQ(areas[2], 0.0075);
}

}  // namespace
}  // namespace stlprep
