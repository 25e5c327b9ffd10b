// The file header as the status bar shows it: single-byte Cyrillic text
// (Windows-1251), one character per byte.
#pragma once

#include <string>
#include <string_view>

namespace stlprep {

// The bytes as Windows-1251 characters, in UTF-8. Control characters and the
// byte the character set leaves unassigned are shown as blanks, so the text
// keeps one character per byte.
std::string HeaderText(std::string_view bytes);

}  // namespace stlprep
