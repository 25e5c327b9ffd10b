// The reasons a file cannot be opened or read that a user meets: a wrong
// path, missing rights, a link loop, a folder, a failing disk.
#include "model/SystemError.h"

#include <cerrno>
#include <system_error>

namespace stlprep {

std::string SystemErrorText(int error) {
  switch (error) {
    case ENOENT:
      return "файл не найден";
    case ENOTDIR:
      return "часть пути не является папкой";
    case EACCES:
    case EPERM:
      return "нет прав на чтение";
    case ELOOP:
      return "символические ссылки образуют петлю";
    case EISDIR:
      return "это папка, а не файл";
    case EIO:
      return "ошибка ввода-вывода";
    default:
      return "системная ошибка «" + std::generic_category().message(error) + "»";
  }
}

}  // namespace stlprep
