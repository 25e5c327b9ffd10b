// Why the system refused to open, read or write a file, as the user reads it:
// the reasons a user meets in Russian for the window, the system's own
// English for the tool.
#pragma once

#include "model/Result.h"

namespace stlprep {

// What was being done when the system refused: the same errno value reads
// differently ("нет прав на чтение", "нет прав на запись").
enum class FileAccess { Read, Write };

// The reason for the errno value `error`, lower case and without a full stop,
// to follow a colon: "файл не найден" / "No such file or directory". A value
// without a Russian text of its own reads "системная ошибка EPROTO (71)":
// never English in the window, never only a number.
Refusal SystemReason(int error, FileAccess access);

}  // namespace stlprep
