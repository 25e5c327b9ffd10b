// Turning header bytes into status text through the system's character-set
// converter, one byte at a time, so a byte it cannot map spoils nothing else.
#include "model/HeaderText.h"

#include <iconv.h>

#include <array>

namespace stlprep {
namespace {

using CharacterTable = std::array<std::string, 256>;

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// The UTF-8 form of one Windows-1251 byte, or a blank when the converter has
// no character for it.
std::string ConvertByte(iconv_t converter, unsigned char byte) {
  char in = static_cast<char>(byte);
  char out[8];
  char* inPtr = &in;
  char* outPtr = out;
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
    return " ";
  }
  return std::string(out, outPtr);
}

// Printable ASCII stands for itself in Windows-1251, so it is shown even where
// the converter is missing; the converter supplies everything else.
CharacterTable BuildCharacterTable() {
  CharacterTable table;
  table.fill(" ");
  for (int byte = 0x20; byte < 0x7F; ++byte) table[byte] = std::string(1, static_cast<char>(byte));
  iconv_t converter = iconv_open("UTF-8", "WINDOWS-1251");
  if (converter == reinterpret_cast<iconv_t>(-1)) return table;
  for (int byte = 0; byte < 256; ++byte) {
    if (!IsControl(static_cast<unsigned char>(byte))) {
      table[byte] = ConvertByte(converter, static_cast<unsigned char>(byte));
    }
  }
  iconv_close(converter);
  return table;
}

const CharacterTable& Characters() {
  static const CharacterTable table = BuildCharacterTable();
  return table;
}

// The length of the well-formed UTF-8 sequence that starts at `at`, or 0:
// no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  if (length == 0 || at + length > bytes.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  const unsigned char second = byte(at + 1);
  if (lead == 0xE0 && second < 0xA0) return 0;  // overlong
  if (lead == 0xED && second > 0x9F) return 0;  // surrogate
  if (lead == 0xF0 && second < 0x90) return 0;  // overlong
  if (lead == 0xF4 && second > 0x8F) return 0;  // above U+10FFFF
  return length;
}

bool IsWellFormedUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t length = Utf8SequenceLength(bytes, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

}  // namespace

std::string NameText(std::string_view bytes) {
  if (!IsWellFormedUtf8(bytes)) return HeaderText(bytes);
  std::string text(bytes);
  for (char& byte : text) {
    if (IsControl(static_cast<unsigned char>(byte))) byte = ' ';
  }
  return text;
}

std::string HeaderText(std::string_view bytes) {
  const CharacterTable& characters = Characters();
  std::string text;
  text.reserve(bytes.size() * 2);
  for (char byte : bytes) text += characters[static_cast<unsigned char>(byte)];
  return text;
}

}  // namespace stlprep
