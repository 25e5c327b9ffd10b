// Machine profile files: what a valid file reads to, that writing and reading
// back gives the same profile, and the one message each kind of bad file gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/MachineProfile.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::TempFileWith;

// Checks the JSON form of a machine profile in both directions. Text reaches the reader as a
// temporary file through ReadMachineProfile, or directly through ParseMachineProfile when it comes
// from MachineProfileText. Either returns a Result, and success is asserted before Value() is
// taken from it. Bad input is judged by its complete Russian and English messages, so a change of
// wording in the reader has to be made in the expectations here too.
TEST(MachineProfile, ReadsEveryKey) {
  std::string path = TempFileWith("full.json", R"({
    "name": "Resin 4K", "displayWidth": 3840, "displayHeight": 2400,
    "pixelX": 0.035, "pixelY": 0.04, "layerHeight": 0.05, "mirror": "xy",
    "offsetX": 12.5, "offsetY": -3, "exposure": 2.5, "firstExposure": 30, "slowLayers": 4 })");
  Result<MachineProfile> read = ReadMachineProfile(path);
  // ASSERT rather than EXPECT, because Value() below needs a successful read. The streamed Why()
  // is evaluated only when the assertion fails.
  ASSERT_TRUE(read.Ok()) << read.Why().english;
  const MachineProfile& p = read.Value();
  EXPECT_EQ(p.name, "Resin 4K");
  EXPECT_EQ(p.displayWidth, 3840);
  EXPECT_EQ(p.displayHeight, 2400);
  // Exact equality holds only if the reader turns the decimal text into the nearest double, as the
  // compiler does with the literal here.
  EXPECT_EQ(p.pixelX, 0.035);
  EXPECT_EQ(p.pixelY, 0.04);
  EXPECT_EQ(p.layerHeight, 0.05);
  EXPECT_EQ(p.mirror, ImageMirror::XY);
  EXPECT_EQ(p.offsetX, 12.5);
  // Offsets may be negative, whereas an exposure below 0 is refused.
  EXPECT_EQ(p.offsetY, -3);
  EXPECT_EQ(p.exposure, 2.5);
  EXPECT_EQ(p.firstExposure, 30);
  EXPECT_EQ(p.slowLayers, 4);
}

TEST(MachineProfile, OptionalKeysTakeTheirDefaultsAndOnePixelSizeServesBothAxes) {
  std::string path =
      TempFileWith("small-4k.json", R"({"displayWidth": 1920, "displayHeight": 1080, "pixel": 0.05,
                                        "layerHeight": 0.05})");
  Result<MachineProfile> read = ReadMachineProfile(path);
  ASSERT_TRUE(read.Ok()) << read.Why().english;
  // With no "name" key the profile is named after its file, without the extension.
  EXPECT_EQ(read.Value().name, "small-4k");
  EXPECT_EQ(read.Value().pixelX, 0.05);
  EXPECT_EQ(read.Value().pixelY, 0.05);
  EXPECT_EQ(read.Value().mirror, ImageMirror::None);
  // A missing offset reads as no value at all, which is different from an offset of 0.
  EXPECT_FALSE(read.Value().offsetX);
  EXPECT_FALSE(read.Value().offsetY);
  EXPECT_EQ(read.Value().slowLayers, 0);
}

TEST(MachineProfile, WrittenTextReadsBackEqual) {
  // Values chosen to strain the round trip: quotes that need escaping in JSON, the limits 1 and
  // 16384, and 0.1 + 0.2, which is 0.30000000000000004 and comes back equal only if all 17
  // significant digits are written.
  MachineProfile apart{"A \"quoted\" name", 16384,   1,  0.1 + 0.2, 1e-3, 0.025,
                       ImageMirror::Y,      1.0 / 3, {}, 1.5,       0,    16384};
  MachineProfile square = apart;
  // Equal sizes are the case a single "pixel" key can express, while `apart` needs "pixelX" and
  // "pixelY". Since the reader refuses "pixel" together with "pixelX", the writer must settle on
  // one form.
  square.pixelY = square.pixelX;
  square.mirror = ImageMirror::X;
  // The reverse of `apart`, which has an X offset and none along Y. Between them the two profiles
  // show that either offset can be absent alone and stays absent after reading back.
  square.offsetX.reset();
  square.offsetY = 7;
  for (const MachineProfile& written : {apart, square}) {
    // No file is involved; the second argument only stands in as the file's name.
    Result<MachineProfile> read = ParseMachineProfile(MachineProfileText(written), "written.json");
    ASSERT_TRUE(read.Ok()) << read.Why().english;
    const MachineProfile& p = read.Value();
    EXPECT_EQ(p.name, written.name);
    EXPECT_EQ(p.displayWidth, written.displayWidth);
    EXPECT_EQ(p.displayHeight, written.displayHeight);
    EXPECT_EQ(p.pixelX, written.pixelX);
    EXPECT_EQ(p.pixelY, written.pixelY);
    EXPECT_EQ(p.layerHeight, written.layerHeight);
    EXPECT_EQ(p.mirror, written.mirror);
    EXPECT_EQ(p.offsetX, written.offsetX);
    EXPECT_EQ(p.offsetY, written.offsetY);
    EXPECT_EQ(p.exposure, written.exposure);
    EXPECT_EQ(p.firstExposure, written.firstExposure);
    EXPECT_EQ(p.slowLayers, written.slowLayers);
  }
}

// One faulty text and the messages it must get. A missing key is reported as "no key", a wrong
// value is quoted as it stands in the file: text keeps its quotes, so "0.05" can be told from the
// number 0.05.
struct BadProfile {
  const char* what;
  const char* text;
  const char* russian;  // the whole message after the file's name
  const char* english;
};

// Every file holds the keys of a good profile except where the case says.
const BadProfile kBadProfiles[] = {
    {"not JSON", "{\"displayWidth\": 1920,\n oops}", "не профиль машины: это не JSON\nошибка в строке 2",
     "not a machine profile: it is not JSON\nerror on line 2"},
    {"not an object", "[1920, 1080]",
     "не профиль машины: нужен объект JSON с ключами name, displayWidth, displayHeight, pixel (или pixelX и "
     "pixelY), layerHeight, mirror, offsetX, offsetY, exposure, firstExposure, slowLayers",
     "not a machine profile: it must be a JSON object with the keys name, displayWidth, displayHeight, pixel "
     "(or "
     "pixelX and pixelY), layerHeight, mirror, offsetX, offsetY, exposure, firstExposure, slowLayers"},
    {"no display width", R"({"displayHeight": 1080, "pixel": 0.05, "layerHeight": 0.05})",
     "нет ключа \"displayWidth\" (ширина экрана в пикселях), нужно целое число от 1 до 16384",
     "no key \"displayWidth\" (the display's width in pixels): it must be a whole number from 1 to 16384"},
    {"display of 0 pixels",
     R"({"displayWidth": 0, "displayHeight": 1080, "pixel": 0.05, "layerHeight": 0.05})",
     "ключ \"displayWidth\" (ширина экрана в пикселях) равен 0, а нужно целое число от 1 до 16384",
     "key \"displayWidth\" (the display's width in pixels) is 0: it must be a whole number from 1 to 16384"},
    {"display too tall",
     R"({"displayWidth": 1920, "displayHeight": 16385, "pixel": 0.05, "layerHeight": 0.05})",
     "ключ \"displayHeight\" (высота экрана в пикселях) равен 16385, а нужно целое число от 1 до 16384",
     "key \"displayHeight\" (the display's height in pixels) is 16385: it must be a whole number from 1 to "
     "16384"},
    {"display not whole",
     R"({"displayWidth": 1920.5, "displayHeight": 1080, "pixel": 0.05, "layerHeight": 0.05})",
     "ключ \"displayWidth\" (ширина экрана в пикселях) равен 1920.5, а нужно целое число от 1 до 16384",
     "key \"displayWidth\" (the display's width in pixels) is 1920.5: it must be a whole number from 1 to "
     "16384"},
    {"pixel of 0", R"({"displayWidth": 1920, "displayHeight": 1080, "pixel": 0, "layerHeight": 0.05})",
     "ключ \"pixel\" (размер пикселя в мм) равен 0, а нужно число больше 0",
     "key \"pixel\" (the pixel size in mm) is 0: it must be a number above 0"},
    {"pixel as text",
     R"({"displayWidth": 1920, "displayHeight": 1080, "pixel": "0.05", "layerHeight": 0.05})",
     "ключ \"pixel\" (размер пикселя в мм) равен \"0.05\", а нужно число больше 0",
     "key \"pixel\" (the pixel size in mm) is \"0.05\": it must be a number above 0"},
    {"pixel twice", R"({"displayWidth": 1920, "displayHeight": 1080, "pixel": 0.05, "pixelX": 0.05,
                       "layerHeight": 0.05})",
     "размер пикселя задан дважды: нужен либо ключ \"pixel\", либо \"pixelX\" и \"pixelY\"",
     "the pixel size is given twice: use either \"pixel\" or \"pixelX\" and \"pixelY\""},
    {"pixelY missing",
     R"({"displayWidth": 1920, "displayHeight": 1080, "pixelX": 0.05, "layerHeight": 0.05})",
     "нет ключа \"pixelY\" (размер пикселя по Y в мм), нужно число больше 0",
     "no key \"pixelY\" (the pixel size along Y in mm): it must be a number above 0"},
    {"no pixel", R"({"displayWidth": 1920, "displayHeight": 1080, "layerHeight": 0.05})",
     "нет ключа \"pixel\" (размер пикселя в мм), нужно число больше 0",
     "no key \"pixel\" (the pixel size in mm): it must be a number above 0"},
    {"negative layer",
     R"({"displayWidth": 1920, "displayHeight": 1080, "pixel": 0.05, "layerHeight": -0.05})",
     "ключ \"layerHeight\" (высота слоя в мм) равен -0.05, а нужно число больше 0",
     "key \"layerHeight\" (the layer height in mm) is -0.05: it must be a number above 0"},
    {"unknown mirror",
     R"({"displayWidth": 1920, "displayHeight": 1080, "pixel": 0.05, "layerHeight": 0.05, "mirror": "z"})",
     "ключ \"mirror\" (отражение изображения) равен \"z\", а нужно одно из \"none\", \"x\", \"y\", \"xy\"",
     "key \"mirror\" (the image mirror) is \"z\": it must be one of \"none\", \"x\", \"y\", \"xy\""},
    {"negative exposure",
     R"({"displayWidth": 1920, "displayHeight": 1080, "pixel": 0.05, "layerHeight": 0.05, "exposure": -1})",
     "ключ \"exposure\" (выдержка слоя в секундах) равен -1, а нужно число от 0 и больше",
     "key \"exposure\" (the layer exposure in seconds) is -1: it must be a number from 0 up"},
    {"too many slow layers",
     R"({"displayWidth": 1920, "displayHeight": 1080, "pixel": 0.05, "layerHeight": 0.05, "slowLayers": 20000})",
     "ключ \"slowLayers\" (число первых слоёв с долгой выдержкой) равен 20000, а нужно целое число от 0 до "
     "16384",
     "key \"slowLayers\" (how many first layers take the first exposure) is 20000: it must be a whole number "
     "from "
     "0 to 16384"},
    {"name with a new line",
     R"({"name": "a\nb", "displayWidth": 1920, "displayHeight": 1080, "pixel": 0.05, "layerHeight": 0.05})",
     "ключ \"name\" (название машины) содержит перевод строки или другой управляющий знак",
     "key \"name\" (the machine's name) holds a line break or another control character"},
    {"misspelt key", R"({"displayWidth": 1920, "displayHeight": 1080, "pixel": 0.05, "layerHeigth": 0.05})",
     "неизвестный ключ \"layerHeigth\"; профиль машины знает ключи name, displayWidth, displayHeight, pixel "
     "(или "
     "pixelX и pixelY), layerHeight, mirror, offsetX, offsetY, exposure, firstExposure, slowLayers",
     "unknown key \"layerHeigth\"; a machine profile has the keys name, displayWidth, displayHeight, pixel "
     "(or "
     "pixelX and pixelY), layerHeight, mirror, offsetX, offsetY, exposure, firstExposure, slowLayers"},
};

// Some texts have two faults, and the expected message fixes which is reported. The misspelt
// "layerHeigth" also leaves "layerHeight" missing, yet the unknown key is named; "pixel" beside
// "pixelX" also lacks "pixelY", yet the doubled size is named. Reordering the reader's checks can
// therefore break these cases.
TEST(MachineProfile, BadFileGetsOneMessageNamingFileKeyAndRange) {
  for (const BadProfile& c : kBadProfiles) {
    SCOPED_TRACE(c.what);
    std::string path = TempFileWith("bad.json", c.text);
    Result<MachineProfile> read = ReadMachineProfile(path);
    ASSERT_FALSE(read.Ok());
    // Whole strings are compared, so nothing may follow the one message. The Russian text sets the
    // path in «», the English one gives it bare.
    EXPECT_EQ(read.Why().russian, "«" + path + "»: " + c.russian);
    EXPECT_EQ(read.Why().english, path + ": " + c.english);
  }
}

TEST(MachineProfile, FileThatCannotBeReadIsNamed) {
  std::string missing = support::TempPath("no-such-profile.json");
  EXPECT_EQ(ReadMachineProfile(missing).Why().russian, "«" + missing + "»: файл не найден");
  // An empty file name makes this the path of the temporary folder itself, which must be told
  // apart from a missing file.
  std::string folder = support::TempPath("");
  EXPECT_EQ(ReadMachineProfile(folder).Why().russian, "«" + folder + "»: это папка, а не файл");
  // 1,048,577 bytes, one more than 1 MB. Blanks alone are not valid JSON either, so the message
  // about size shows that the size is judged before the content.
  std::string huge = TempFileWith("huge.json", std::string((1 << 20) + 1, ' '));
  EXPECT_EQ(ReadMachineProfile(huge).Why().english, huge + ": not a machine profile: the file is over 1 MB");
}

// The example profiles shipped for users to start from must read as they are.
TEST(MachineProfile, ExampleProfilesRead) {
  // Counts the profiles read, since a loop over a folder without any would otherwise pass with
  // nothing checked.
  int read = 0;
  // The macro must expand to a string literal, because it is joined to "/machines" at compile
  // time.
  for (const auto& entry : std::filesystem::directory_iterator(STLPREP_SAMPLES_DIR "/machines")) {
    if (entry.path().extension() != ".json") continue;
    Result<MachineProfile> profile = ReadMachineProfile(entry.path().string());
    // The first sample that cannot be read ends the test, leaving the remaining ones and the count
    // unchecked.
    ASSERT_TRUE(profile.Ok()) << profile.Why().english;
    EXPECT_FALSE(profile.Value().name.empty()) << entry.path();
    ++read;
  }
  // A lower bound, so adding samples needs no change here, while dropping below three fails.
  EXPECT_GE(read, 3);
}

TEST(MachineProfile, MirrorNamesReadBack) {
  for (ImageMirror mirror : {ImageMirror::None, ImageMirror::X, ImageMirror::Y, ImageMirror::XY}) {
    // A name that is not recognised gives an empty result, which equals no mirror value, so the
    // writer's and the reader's names must agree for all four.
    EXPECT_EQ(ImageMirrorFromName(ImageMirrorName(mirror)), mirror);
  }
  // Names are matched by case: "x" is a mirror, "X" is not.
  EXPECT_FALSE(ImageMirrorFromName("X"));
}

}  // namespace
}  // namespace stlprep
