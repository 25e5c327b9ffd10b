// The reasons shown for the system's refusals: Russian for the common ones,
// the system's own description for the rest, never a bare number.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "model/SystemError.h"

namespace stlprep {
namespace {

TEST(SystemError, CommonReasonsReadInRussian) {
  struct Case {
    int error;
    const char* text;
  };
  const Case cases[] = {
      {ENOENT, "файл не найден"},
      {ENOTDIR, "часть пути не является папкой"},
      {EACCES, "нет прав на чтение"},
      {EPERM, "нет прав на чтение"},
      {ELOOP, "символические ссылки образуют петлю"},
      {EISDIR, "это папка, а не файл"},
      {EIO, "ошибка ввода-вывода"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(SystemErrorText(c.error), c.text);
  }
}

TEST(SystemError, OtherReasonsGiveTheSystemsDescription) {
  for (int error : {ENAMETOOLONG, ENOMEM, EMFILE, ENXIO}) {
    SCOPED_TRACE(error);
    const std::string description = std::generic_category().message(error);
    const std::string text = SystemErrorText(error);
    EXPECT_EQ(text, "системная ошибка «" + description + "»");
    EXPECT_EQ(description.find(std::to_string(error)), std::string::npos) << "a description, not a number";
  }
}

}  // namespace
}  // namespace stlprep
