// What the status bar shows for a file: its header as single-byte Cyrillic
// text (Windows-1251), or the name of a text file's first solid.
#pragma once

#include <string>
#include <string_view>

namespace stlprep {

// The bytes as Windows-1251 characters, in UTF-8. Control characters and the
// byte the character set leaves unassigned are shown as blanks, so the text
// keeps one character per byte.
std::string HeaderText(std::string_view bytes);

// A solid's name from a text file: kept as it stands when it is well-formed
// UTF-8, as text exporters write names today, else read as Windows-1251 like
// a header. Control characters are shown as blanks either way.
std::string NameText(std::string_view bytes);

}  // namespace stlprep
