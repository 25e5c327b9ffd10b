// Reading and writing a machine profile file: a JSON object of a few named
// numbers, each checked against its range before the profile is returned.
#include "model/MachineProfile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "model/SystemError.h"

namespace stlprep {
namespace {

using Json = nlohmann::ordered_json;

// A profile is a few hundred bytes; anything much larger is not one.
constexpr std::size_t kMaxProfileBytes = 1 << 20;
// As a rule's bound it means no limit on that side, since InRange has already turned away values
// that are not finite.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Words said in both languages, to build refusals from.
struct Phrase {
  std::string russian;
  std::string english;
};

// What a numeric key means and the values it takes: from
// min to max, min itself excluded when minExcluded, whole numbers only when
// whole.
struct NumberRule {
  const char* key;
  Phrase meaning;
  // Completes "it must be ..." in a refusal. It is wording only, so it has to be changed together
  // with min, max and whole, which do the checking.
  Phrase range;
  double min;
  bool minExcluded;
  double max;
  bool whole;
};

// The shared phrases stand above the rules that copy them: objects in one source file are
// initialized in the order they are defined.
const Phrase kPositive{"число больше 0", "a number above 0"};
const Phrase kNotNegative{"число от 0 и больше", "a number from 0 up"};
// The limit is spelled out in the words, so a change of kMaxDisplayPixels has to be made here too.
const Phrase kPixels{"целое число от 1 до 16384", "a whole number from 1 to 16384"};

const NumberRule kDisplayWidth{"displayWidth",
                               {"ширина экрана в пикселях", "the display's width in pixels"},
                               kPixels,
                               1,
                               false,
                               kMaxDisplayPixels,
                               true};
const NumberRule kDisplayHeight{"displayHeight",
                                {"высота экрана в пикселях", "the display's height in pixels"},
                                kPixels,
                                1,
                                false,
                                kMaxDisplayPixels,
                                true};
// One size for both axes; ReadPixel uses this rule only when neither pixelX nor pixelY is present.
const NumberRule kPixel{
    "pixel", {"размер пикселя в мм", "the pixel size in mm"}, kPositive, 0, true, kInfinity, false};
const NumberRule kPixelX{
    "pixelX", {"размер пикселя по X в мм", "the pixel size along X in mm"}, kPositive, 0, true, kInfinity,
    false};
const NumberRule kPixelY{
    "pixelY", {"размер пикселя по Y в мм", "the pixel size along Y in mm"}, kPositive, 0, true, kInfinity,
    false};
const NumberRule kLayerHeight{
    "layerHeight", {"высота слоя в мм", "the layer height in mm"}, kPositive, 0, true, kInfinity, false};
// Both bounds are infinite, so any finite number passes, a negative one included.
const NumberRule kOffsetX{
    "offsetX",
    {"отступ детали от левого края экрана в мм", "the part's offset from the display's left edge in mm"},
    {"любое число", "a number"},
    -kInfinity,
    false,
    kInfinity,
    false};
const NumberRule kOffsetY{
    "offsetY",
    {"отступ детали от нижнего края экрана в мм", "the part's offset from the display's bottom edge in mm"},
    {"любое число", "a number"},
    -kInfinity,
    false,
    kInfinity,
    false};
// Zero is allowed here, unlike for sizes, and is also what an absent exposure becomes.
const NumberRule kExposure{"exposure",   {"выдержка слоя в секундах", "the layer exposure in seconds"},
                           kNotNegative, 0,
                           false,        kInfinity,
                           false};
const NumberRule kFirstExposure{"firstExposure",
                                {"выдержка первых слоёв в секундах", "the first layers' exposure in seconds"},
                                kNotNegative,
                                0,
                                false,
                                kInfinity,
                                false};
// The wording repeats kMaxLayerCount as a number and has to follow it.
const NumberRule kSlowLayers{
    "slowLayers",
    {"число первых слоёв с долгой выдержкой", "how many first layers take the first exposure"},
    {"целое число от 0 до 16384", "a whole number from 0 to 16384"},
    0,
    false,
    kMaxLayerCount,
    true};

// Shown when the text is not an object or holds an unknown key; a new key goes into both lists and
// into IsKnownKey.
constexpr const char* kKeyList =
    "name, displayWidth, displayHeight, pixel (или pixelX и pixelY), layerHeight, mirror, offsetX, offsetY, "
    "exposure, firstExposure, slowLayers";
constexpr const char* kEnglishKeyList =
    "name, displayWidth, displayHeight, pixel (or pixelX and pixelY), layerHeight, mirror, offsetX, offsetY, "
    "exposure, firstExposure, slowLayers";

std::string Quoted(const char* key) { return std::string("\"") + key + "\""; }

// Reading stops at the first refusal; each step reads one key into the
// profile or keeps the refusal.
class ProfileReader {
 public:
  explicit ProfileReader(const Json& object) : object_(object) {}

  const std::optional<Refusal>& Refused() const { return refusal_; }

  // Only the first reason is kept, so the user sees the earliest problem and later steps cannot
  // replace it.
  void Refuse(Refusal why) {
    if (!refusal_) refusal_ = std::move(why);
  }

  bool Has(const char* key) const { return object_.contains(key); }

  // Gives nothing in three cases: an earlier refusal, an absent key, or a bad value. Only the last
  // adds a refusal, so a caller tells absence from failure by looking at refusal_.
  std::optional<double> Number(const NumberRule& rule) {
    if (refusal_) return std::nullopt;
    auto found = object_.find(rule.key);
    if (found == object_.end()) return std::nullopt;
    if (!found->is_number() || !InRange(found->get<double>(), rule)) {
      Refuse(BadValue(rule.key, rule.meaning, found->dump(), rule.range));
      return std::nullopt;
    }
    return found->get<double>();
  }

  // Turns the plain absence that Number lets pass into a refusal.
  double Required(const NumberRule& rule) {
    std::optional<double> value = Number(rule);
    // With a refusal already kept, the missing value may only mean that Number did not look, so
    // the key is not reported as absent.
    if (!value && !refusal_) {
      Refuse(
          {"нет ключа " + Quoted(rule.key) + " (" + rule.meaning.russian + "), нужно " + rule.range.russian,
           "no key " + Quoted(rule.key) + " (" + rule.meaning.english + "): it must be " +
               rule.range.english});
    }
    // The 0 is a filler that lets the remaining steps run; ParseMachineProfile drops the whole
    // profile once a refusal is kept.
    return value.value_or(0);
  }

  // Follows the same contract as Number: nothing for an absent key, nothing plus a refusal for a
  // value that is not a string.
  std::optional<std::string> Text(const char* key, const Phrase& meaning) {
    if (refusal_) return std::nullopt;
    auto found = object_.find(key);
    if (found == object_.end()) return std::nullopt;
    if (!found->is_string()) {
      Refuse(BadValue(key, meaning, found->dump(), {"строка", "a string"}));
      return std::nullopt;
    }
    return found->get<std::string>();
  }

  // Public and static because ReadMirror needs the same sentence for a string that has the right
  // type but is not one of the accepted words.
  static Refusal BadValue(const char* key, const Phrase& meaning, const std::string& value,
                          const Phrase& range) {
    return {
        "ключ " + Quoted(key) + " (" + meaning.russian + ") равен " + value + ", а нужно " + range.russian,
        "key " + Quoted(key) + " (" + meaning.english + ") is " + value + ": it must be " + range.english};
  }

 private:
  static bool InRange(double value, const NumberRule& rule) {
    if (!std::isfinite(value) || value < rule.min || value > rule.max) return false;
    // For a pixel size with min 0, the value 0 passes the test above and is refused here, while
    // 0.05 goes on.
    if (rule.minExcluded && value == rule.min) return false;
    // Judged by value and not by how the number is written: 1920 and 1920.0 are both whole, 1920.5
    // is not, as its floor is 1920.
    return !rule.whole || value == std::floor(value);
  }

  // Only a reference, so the parsed object has to outlive the reader.
  const Json& object_;
  std::optional<Refusal> refusal_;
};

// Compares whole names with case, so "Pixel" is unknown.
bool IsKnownKey(const std::string& key) {
  static const char* const kKeys[] = {"name",     "displayWidth",  "displayHeight", "pixel",   "pixelX",
                                      "pixelY",   "layerHeight",   "mirror",        "offsetX", "offsetY",
                                      "exposure", "firstExposure", "slowLayers"};
  return std::any_of(std::begin(kKeys), std::end(kKeys), [&](const char* known) { return key == known; });
}

// The file's name without folders and extension, the name a profile without
// "name" goes by.
std::string NameFromFile(const std::string& fileName) {
  std::size_t start = fileName.find_last_of('/');
  start = start == std::string::npos ? 0 : start + 1;
  std::size_t end = fileName.find_last_of('.');
  // A dot before the name belongs to a folder, and one at its start is no extension:
  // "dir.d/printer" gives "printer", ".json" stays ".json", and "profiles/resin.v2.json" gives
  // "resin.v2".
  if (end == std::string::npos || end <= start) end = fileName.size();
  return fileName.substr(start, end - start);
}

const Phrase kNameMeaning{"название машины", "the machine's name"};

// A line break in the name would end the line of the archive that holds it.
void ReadName(ProfileReader& reader, MachineProfile& profile, const std::string& fileName) {
  std::optional<std::string> name = reader.Text("name", kNameMeaning);
  // The cast matters where char is signed: bytes of non-ASCII UTF-8 letters would be negative
  // there and count as control characters.
  if (name &&
      std::any_of(name->begin(), name->end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
    reader.Refuse({"ключ \"name\" (название машины) содержит перевод строки или другой управляющий знак",
                   "key \"name\" (the machine's name) holds a line break or another control character"});
  }
  // An empty name is treated like an absent one. After a refusal this still assigns a name, which
  // is dropped with the profile.
  profile.name = name && !name->empty() ? *name : NameFromFile(fileName);
}

// Accepts either one key for square pixels or the pair. With only pixelX given, Required reports
// pixelY as missing; with none of the three, it asks for "pixel".
void ReadPixel(ProfileReader& reader, MachineProfile& profile) {
  bool apart = reader.Has("pixelX") || reader.Has("pixelY");
  if (reader.Has("pixel") && apart) {
    reader.Refuse({"размер пикселя задан дважды: нужен либо ключ \"pixel\", либо \"pixelX\" и \"pixelY\"",
                   "the pixel size is given twice: use either \"pixel\" or \"pixelX\" and \"pixelY\""});
  } else if (apart) {
    profile.pixelX = reader.Required(kPixelX);
    profile.pixelY = reader.Required(kPixelY);
  } else {
    profile.pixelX = profile.pixelY = reader.Required(kPixel);
  }
}

void ReadMirror(ProfileReader& reader, MachineProfile& profile) {
  const Phrase meaning{"отражение изображения", "the image mirror"};
  std::optional<std::string> name = reader.Text("mirror", meaning);
  // Absent, of the wrong type, or skipped after an earlier refusal: the profile keeps its default,
  // None.
  if (!name) return;
  std::optional<ImageMirror> mirror = ImageMirrorFromName(*name);
  if (!mirror) {
    reader.Refuse(ProfileReader::BadValue(
        "mirror", meaning, "\"" + *name + "\"",
        {"одно из \"none\", \"x\", \"y\", \"xy\"", "one of \"none\", \"x\", \"y\", \"xy\""}));
  }
  profile.mirror = mirror.value_or(ImageMirror::None);
}

std::size_t LineOfByte(std::string_view text, std::size_t byte) {
  // A parser that fails at the end of the text may report a position past it; the clamp keeps the
  // count inside the text.
  std::size_t end = std::min(byte, text.size());
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + end, '\n'));
}

}  // namespace

Result<MachineProfile> ParseMachineProfile(std::string_view text, const std::string& fileName) {
  Json object;
  try {
    object = Json::parse(text);
  } catch (const Json::parse_error& error) {
    const std::string line = std::to_string(LineOfByte(text, error.byte));
    return OfFile(fileName, {"не профиль машины: это не JSON\nошибка в строке " + line,
                             "not a machine profile: it is not JSON\nerror on line " + line});
  }
  if (!object.is_object()) {
    return OfFile(fileName, {std::string("не профиль машины: нужен объект JSON с ключами ") + kKeyList,
                             std::string("not a machine profile: it must be a JSON object with the keys ") +
                                 kEnglishKeyList});
  }
  // Checked before any value is read, so a misspelled optional key is refused instead of silently
  // leaving its default in place. The ordered JSON type keeps the file's order, so the first
  // unknown key in the file is the one named.
  for (const auto& [key, value] : object.items()) {
    if (!IsKnownKey(key)) {
      return OfFile(fileName,
                    {"неизвестный ключ \"" + key + "\"; профиль машины знает ключи " + kKeyList,
                     "unknown key \"" + key + "\"; a machine profile has the keys " + kEnglishKeyList});
    }
  }

  // The order of the steps below decides which of several problems is reported.
  ProfileReader reader(object);
  MachineProfile profile;
  ReadName(reader, profile, fileName);
  // The cast loses nothing: the rule admits only whole numbers up to kMaxDisplayPixels, and a
  // refused value arrives as 0.
  profile.displayWidth = static_cast<int>(reader.Required(kDisplayWidth));
  profile.displayHeight = static_cast<int>(reader.Required(kDisplayHeight));
  ReadPixel(reader, profile);
  profile.layerHeight = reader.Required(kLayerHeight);
  ReadMirror(reader, profile);
  // Kept optional, because an absent offset means centring while 0 means the display's edge.
  profile.offsetX = reader.Number(kOffsetX);
  profile.offsetY = reader.Number(kOffsetY);
  profile.exposure = reader.Number(kExposure).value_or(0);
  profile.firstExposure = reader.Number(kFirstExposure).value_or(0);
  profile.slowLayers = static_cast<int>(reader.Number(kSlowLayers).value_or(0));
  // The single check for all the steps above; no profile may be returned before it, since fillers
  // may stand in for refused values.
  if (reader.Refused()) return OfFile(fileName, *reader.Refused());
  return profile;
}

Result<MachineProfile> ReadMachineProfile(const std::string& path) {
  // The file is closed on every return path; a null pointer is never passed to fclose.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return OfFile(path, SystemReason(errno, FileAccess::Read));
  // One byte over the limit tells a file that just fits from a larger one without asking its size:
  // 1048576 bytes read is accepted, 1048577 is refused.
  std::string text(kMaxProfileBytes + 1, '\0');
  std::size_t size = std::fread(text.data(), 1, text.size(), file.get());
  // A folder opens but cannot be read; its errno says so.
  if (std::ferror(file.get())) return OfFile(path, SystemReason(errno, FileAccess::Read));
  if (size > kMaxProfileBytes) {
    return OfFile(path,
                  {"не профиль машины: файл больше 1 МБ", "not a machine profile: the file is over 1 MB"});
  }
  // Cuts off the zero filling, leaving only the bytes read.
  text.resize(size);
  return ParseMachineProfile(text, path);
}

std::string MachineProfileText(const MachineProfile& profile) {
  Json object;
  object["name"] = profile.name;
  object["displayWidth"] = profile.displayWidth;
  object["displayHeight"] = profile.displayHeight;
  // Writes one form or the other, never both, as ReadPixel refuses a profile with both.
  if (profile.pixelX == profile.pixelY) {
    object["pixel"] = profile.pixelX;
  } else {
    object["pixelX"] = profile.pixelX;
    object["pixelY"] = profile.pixelY;
  }
  object["layerHeight"] = profile.layerHeight;
  object["mirror"] = ImageMirrorName(profile.mirror);
  // An absent offset is left out, so that reading the text back centres the part again.
  if (profile.offsetX) object["offsetX"] = *profile.offsetX;
  if (profile.offsetY) object["offsetY"] = *profile.offsetY;
  object["exposure"] = profile.exposure;
  object["firstExposure"] = profile.firstExposure;
  object["slowLayers"] = profile.slowLayers;
  return object.dump(2) + "\n";
}

const char* ImageMirrorName(ImageMirror mirror) {
  switch (mirror) {
    case ImageMirror::X:
      return "x";
    case ImageMirror::Y:
      return "y";
    case ImageMirror::XY:
      return "xy";
    case ImageMirror::None:
      break;
  }
  return "none";
}

// Searches through ImageMirrorName, so both directions share one spelling; a new mirror has to be
// added to this list as well as to the switch. Case counts: "XY" finds nothing.
std::optional<ImageMirror> ImageMirrorFromName(std::string_view name) {
  for (ImageMirror mirror : {ImageMirror::None, ImageMirror::X, ImageMirror::Y, ImageMirror::XY}) {
    if (name == ImageMirrorName(mirror)) return mirror;
  }
  return std::nullopt;
}

}  // namespace stlprep
