// Header bytes as status text: Windows-1251 letters, blanks for what cannot
// be shown, one character per byte.
#include <gtest/gtest.h>

#include <string>

#include "model/HeaderText.h"

namespace stlprep {
namespace {

TEST(HeaderText, ShowsBytesAsWindows1251Characters) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"solid part 7", "solid part 7"},
      {"\xCC\xEE\xE4\xE5\xEB\xFC", "Модель"},
      {"\xC0\xDF\xE0\xFF\xA8\xB8", "АЯаяЁё"},
      {"\x80\x88\xB9", "Ђ€№"},
      {std::string("a\0b\tc\n\x7F"
                   "d",
                   8),
       "a b c  d"},
      {"\x98", " "},  // the one byte the character set leaves unassigned
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HeaderText(c.bytes), c.text);
  }
}

TEST(HeaderText, GivesOneCharacterForEveryByteValue) {
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) bytes.push_back(static_cast<char>(byte));
  std::string text = HeaderText(bytes);
  int characters = 0;
  for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // lead bytes
  EXPECT_EQ(characters, 256);
}

TEST(HeaderText, NamesInUtf8StandAsTheyAreAndOthersReadAsWindows1251) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"ASCII", "bracket_v2", "bracket_v2"},
      {"UTF-8 Cyrillic", "Деталь №5", "Деталь №5"},
      {"UTF-8 with a tab", "Деталь\t2", "Деталь 2"},
      {"Windows-1251 Cyrillic", "\xC4\xE5\xF2\xE0\xEB\xFC", "Деталь"},
      {"a UTF-8 lead byte cut short", "a\xD0", "aР"},
      {"an overlong form", "\xC0\xAF", "АЇ"},
      {"a surrogate", "\xED\xA0\x80", "н\u00A0Ђ"},  // a no-break space between
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NameText(c.bytes), c.text);
  }
}

}  // namespace
}  // namespace stlprep
