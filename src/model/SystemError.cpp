// The reasons a file cannot be opened, read or written that a user meets: a
// wrong path, missing rights, a link loop, a folder, a failing or full disk.
#include "model/SystemError.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace stlprep {
namespace {

// The Russian reason, or null for a value without one.
const char* RussianReason(int error, FileAccess access) {
  const bool reading = access == FileAccess::Read;
  switch (error) {
    case ENOENT:
      return reading ? "файл не найден" : "папка не найдена";
    case ENOTDIR:
      return "часть пути не является папкой";
    case EACCES:
    case EPERM:
      return reading ? "нет прав на чтение" : "нет прав на запись";
    case ELOOP:
      return "символические ссылки образуют петлю";
    case EISDIR:
      return "это папка, а не файл";
    case EIO:
      return "ошибка ввода-вывода";
    case EROFS:
      return "диск доступен только для чтения";
    case ENOSPC:
      return "на диске нет места";
    case EDQUOT:
      return "исчерпана дисковая квота";
    case EFBIG:
      return "файл слишком велик";
    case ENAMETOOLONG:
      return "слишком длинное имя файла";
    case ENOMEM:
      return "не хватает памяти";
    case EMFILE:
    case ENFILE:
      return "открыто слишком много файлов";
    case ENXIO:
    case ENODEV:
      return "устройство недоступно";
    case EBUSY:
    case ETXTBSY:
      return "файл занят";
    case EEXIST:
      return "файл уже существует";
    case ENOTEMPTY:
      return "папка не пуста";
    case EXDEV:
      return "файлы на разных дисках";
    default:
      return nullptr;
  }
}

}  // namespace

Refusal SystemReason(int error, FileAccess access) {
  std::string english = std::generic_category().message(error);
  if (const char* russian = RussianReason(error, access)) return {russian, std::move(english)};
  const char* code = ::strerrorname_np(error);
  std::string russian = "системная ошибка " + (code != nullptr ? std::string(code) + " " : std::string()) +
                        "(" + std::to_string(error) + ")";
  return {std::move(russian), std::move(english)};
}

}  // namespace stlprep
