// Why the system refused to open or read a file, as the user reads it: the
// common reasons in Russian, the system's own text for the rest.
#pragma once

#include <string>

namespace stlprep {

// The reason for the errno value `error`, lower case and without a full stop,
// to follow a colon: "файл не найден", "нет прав на чтение" and so on; for a
// value without a text of its own, the system's description of it, never
// only its number.
std::string SystemErrorText(int error);

}  // namespace stlprep
