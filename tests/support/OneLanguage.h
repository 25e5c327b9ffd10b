// Checks that a message keeps to its language: the window's Russian holds no
// English word, the tool's English no Russian one. Names the user gave (in
// «» quotes) and the format's own names are not words of either.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace stlprep::support {

// The first word of two or more Latin letters outside «» quotes, other than
// "STL", or empty when there is none.
inline std::string EnglishWordIn(std::string_view russian) {
  int quoted = 0;
  std::string word;
  for (std::size_t i = 0; i <= russian.size(); ++i) {
    if (russian.substr(i, 2) == "«") ++quoted;
    if (russian.substr(i, 2) == "»") --quoted;
    const bool letter = i < russian.size() && std::isalpha(static_cast<unsigned char>(russian[i])) != 0;
    if (letter && quoted == 0) {
      word.push_back(russian[i]);
      continue;
    }
    if (word.size() >= 2 && word != "STL") return word;
    word.clear();
  }
  return {};
}

// Whether the text is plain ASCII, as the tool's English is.
inline bool IsAscii(std::string_view english) {
  for (char c : english) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace stlprep::support
