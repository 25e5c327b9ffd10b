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
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// What a numeric key means and the values it takes: from min to max, min
// itself excluded when minExcluded, whole numbers only when whole.
struct NumberRule {
  const char* key;
  const char* meaning;
  const char* range;
  double min;
  bool minExcluded;
  double max;
  bool whole;
};

constexpr NumberRule kDisplayWidth{"displayWidth",
                                   "ширина экрана в пикселях",
                                   "целое число от 1 до 16384",
                                   1,
                                   false,
                                   kMaxDisplayPixels,
                                   true};
constexpr NumberRule kDisplayHeight{"displayHeight",
                                    "высота экрана в пикселях",
                                    "целое число от 1 до 16384",
                                    1,
                                    false,
                                    kMaxDisplayPixels,
                                    true};
constexpr NumberRule kPixel{"pixel", "размер пикселя в мм", "число больше 0", 0, true, kInfinity, false};
constexpr NumberRule kPixelX{"pixelX", "размер пикселя по X в мм", "число больше 0", 0, true, kInfinity,
                             false};
constexpr NumberRule kPixelY{"pixelY", "размер пикселя по Y в мм", "число больше 0", 0, true, kInfinity,
                             false};
constexpr NumberRule kLayerHeight{"layerHeight", "высота слоя в мм", "число больше 0", 0, true, kInfinity,
                                  false};
constexpr NumberRule kOffsetX{
    "offsetX", "отступ детали от левого края экрана в мм", "любое число", -kInfinity, false, kInfinity,
    false};
constexpr NumberRule kOffsetY{
    "offsetY", "отступ детали от нижнего края экрана в мм", "любое число", -kInfinity, false, kInfinity,
    false};
constexpr NumberRule kExposure{
    "exposure", "выдержка слоя в секундах", "число от 0 и больше", 0, false, kInfinity, false};
constexpr NumberRule kFirstExposure{
    "firstExposure", "выдержка первых слоёв в секундах", "число от 0 и больше", 0, false, kInfinity, false};
constexpr NumberRule kSlowLayers{"slowLayers",
                                 "число первых слоёв с долгой выдержкой",
                                 "целое число от 0 до 16384",
                                 0,
                                 false,
                                 kMaxLayerCount,
                                 true};

constexpr const char* kKeyList =
    "name, displayWidth, displayHeight, pixel (или pixelX и pixelY), layerHeight, mirror, offsetX, offsetY, "
    "exposure, firstExposure, slowLayers";
constexpr const char* kMirrorRange = "одно из \"none\", \"x\", \"y\", \"xy\"";

// Reading stops at the first refusal; each step reads one key into the
// profile or sets the message.
class ProfileReader {
 public:
  ProfileReader(const Json& object, const std::string& fileName) : object_(object), fileName_(fileName) {}

  bool Refused() const { return !message_.empty(); }
  std::string TakeMessage() { return std::move(message_); }

  void Refuse(const std::string& reason) {
    if (!Refused()) message_ = "«" + fileName_ + "»: " + reason + ".";
  }

  bool Has(const char* key) const { return object_.contains(key); }

  std::optional<double> Number(const NumberRule& rule) {
    if (Refused()) return std::nullopt;
    auto found = object_.find(rule.key);
    if (found == object_.end()) return std::nullopt;
    if (!found->is_number() || !InRange(found->get<double>(), rule)) {
      Refuse(std::string("ключ \"") + rule.key + "\" (" + rule.meaning + ") равен " + found->dump() +
             ", а нужно " + rule.range);
      return std::nullopt;
    }
    return found->get<double>();
  }

  double Required(const NumberRule& rule) {
    std::optional<double> value = Number(rule);
    if (!value && !Refused()) {
      Refuse(std::string("нет ключа \"") + rule.key + "\" (" + rule.meaning + "), нужно " + rule.range);
    }
    return value.value_or(0);
  }

  std::optional<std::string> Text(const char* key, const char* meaning) {
    if (Refused()) return std::nullopt;
    auto found = object_.find(key);
    if (found == object_.end()) return std::nullopt;
    if (!found->is_string()) {
      Refuse(std::string("ключ \"") + key + "\" (" + meaning + ") равен " + found->dump() +
             ", а нужна строка");
      return std::nullopt;
    }
    return found->get<std::string>();
  }

 private:
  static bool InRange(double value, const NumberRule& rule) {
    if (!std::isfinite(value) || value < rule.min || value > rule.max) return false;
    if (rule.minExcluded && value == rule.min) return false;
    return !rule.whole || value == std::floor(value);
  }

  const Json& object_;
  const std::string& fileName_;
  std::string message_;
};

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
  if (end == std::string::npos || end <= start) end = fileName.size();
  return fileName.substr(start, end - start);
}

void ReadName(ProfileReader& reader, MachineProfile& profile, const std::string& fileName) {
  std::optional<std::string> name = reader.Text("name", "название машины");
  if (name &&
      std::any_of(name->begin(), name->end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
    reader.Refuse("ключ \"name\" (название машины) содержит перевод строки или другой управляющий знак");
  }
  profile.name = name && !name->empty() ? *name : NameFromFile(fileName);
}

void ReadPixel(ProfileReader& reader, MachineProfile& profile) {
  bool apart = reader.Has("pixelX") || reader.Has("pixelY");
  if (reader.Has("pixel") && apart) {
    reader.Refuse("размер пикселя задан дважды: нужен либо ключ \"pixel\", либо \"pixelX\" и \"pixelY\"");
  } else if (apart) {
    profile.pixelX = reader.Required(kPixelX);
    profile.pixelY = reader.Required(kPixelY);
  } else {
    profile.pixelX = profile.pixelY = reader.Required(kPixel);
  }
}

void ReadMirror(ProfileReader& reader, MachineProfile& profile) {
  std::optional<std::string> name = reader.Text("mirror", "отражение изображения");
  if (!name) return;
  std::optional<ImageMirror> mirror = ImageMirrorFromName(*name);
  if (!mirror) {
    reader.Refuse("ключ \"mirror\" (отражение изображения) равен \"" + *name + "\", а нужно " + kMirrorRange);
  }
  profile.mirror = mirror.value_or(ImageMirror::None);
}

MachineProfileRead Refused(std::string message) {
  MachineProfileRead read;
  read.message = std::move(message);
  return read;
}

std::size_t LineOfByte(std::string_view text, std::size_t byte) {
  std::size_t end = std::min(byte, text.size());
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + end, '\n'));
}

}  // namespace

MachineProfileRead ParseMachineProfile(std::string_view text, const std::string& fileName) {
  Json object;
  try {
    object = Json::parse(text);
  } catch (const Json::parse_error& error) {
    return Refused("«" + fileName + "» не профиль машины: это не JSON (ошибка в строке " +
                   std::to_string(LineOfByte(text, error.byte)) + ").");
  }
  if (!object.is_object()) {
    return Refused("«" + fileName + "» не профиль машины: нужен объект JSON с ключами " + kKeyList + ".");
  }
  for (const auto& [key, value] : object.items()) {
    if (!IsKnownKey(key)) {
      return Refused("«" + fileName + "»: неизвестный ключ \"" + key + "\"; профиль машины знает ключи " +
                     kKeyList + ".");
    }
  }

  ProfileReader reader(object, fileName);
  MachineProfile profile;
  ReadName(reader, profile, fileName);
  profile.displayWidth = static_cast<int>(reader.Required(kDisplayWidth));
  profile.displayHeight = static_cast<int>(reader.Required(kDisplayHeight));
  ReadPixel(reader, profile);
  profile.layerHeight = reader.Required(kLayerHeight);
  ReadMirror(reader, profile);
  profile.offsetX = reader.Number(kOffsetX);
  profile.offsetY = reader.Number(kOffsetY);
  profile.exposure = reader.Number(kExposure).value_or(0);
  profile.firstExposure = reader.Number(kFirstExposure).value_or(0);
  profile.slowLayers = static_cast<int>(reader.Number(kSlowLayers).value_or(0));
  if (reader.Refused()) return Refused(reader.TakeMessage());

  MachineProfileRead read;
  read.profile = std::move(profile);
  return read;
}

MachineProfileRead ReadMachineProfile(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file)
    return Refused("Не удалось открыть «" + path + "»: " + SystemReason(errno, FileAccess::Read).russian +
                   ".");
  std::string text(kMaxProfileBytes + 1, '\0');
  std::size_t size = std::fread(text.data(), 1, text.size(), file.get());
  if (std::ferror(file.get())) {
    // A folder opens but cannot be read; its errno says so.
    return Refused("Не удалось прочитать «" + path + "»: " + SystemReason(errno, FileAccess::Read).russian +
                   ".");
  }
  if (size > kMaxProfileBytes) return Refused("«" + path + "» не профиль машины: файл больше 1 МБ.");
  text.resize(size);
  return ParseMachineProfile(text, path);
}

std::string MachineProfileText(const MachineProfile& profile) {
  Json object;
  object["name"] = profile.name;
  object["displayWidth"] = profile.displayWidth;
  object["displayHeight"] = profile.displayHeight;
  if (profile.pixelX == profile.pixelY) {
    object["pixel"] = profile.pixelX;
  } else {
    object["pixelX"] = profile.pixelX;
    object["pixelY"] = profile.pixelY;
  }
  object["layerHeight"] = profile.layerHeight;
  object["mirror"] = ImageMirrorName(profile.mirror);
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

std::optional<ImageMirror> ImageMirrorFromName(std::string_view name) {
  for (ImageMirror mirror : {ImageMirror::None, ImageMirror::X, ImageMirror::Y, ImageMirror::XY}) {
    if (name == ImageMirrorName(mirror)) return mirror;
  }
  return std::nullopt;
}

}  // namespace stlprep
