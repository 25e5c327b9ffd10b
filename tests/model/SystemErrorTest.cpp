// The reasons shown for the system's refusals: Russian for the window, the
// system's own English for the tool, and never a Russian text with English in
// it or a bare number.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "model/SystemError.h"

namespace stlprep {
namespace {

TEST(SystemError, ReasonsReadInRussianForReadingAndForWriting) {
  struct Case {
    int error;
    FileAccess access;
    const char* russian;
  };
  const Case cases[] = {
      {ENOENT, FileAccess::Read, "файл не найден"},
      {ENOENT, FileAccess::Write, "папка не найдена"},
      {ENOTDIR, FileAccess::Read, "часть пути не является папкой"},
      {EACCES, FileAccess::Read, "нет прав на чтение"},
      {EPERM, FileAccess::Read, "нет прав на чтение"},
      {EACCES, FileAccess::Write, "нет прав на запись"},
      {ELOOP, FileAccess::Read, "символические ссылки образуют петлю"},
      {EISDIR, FileAccess::Write, "это папка, а не файл"},
      {EIO, FileAccess::Read, "ошибка ввода-вывода"},
      {EROFS, FileAccess::Write, "диск доступен только для чтения"},
      {ENOSPC, FileAccess::Write, "на диске нет места"},
      {EDQUOT, FileAccess::Write, "исчерпана дисковая квота"},
      {ENAMETOOLONG, FileAccess::Read, "слишком длинное имя файла"},
      {ENXIO, FileAccess::Read, "устройство недоступно"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.russian);
    const Refusal reason = SystemReason(c.error, c.access);
    EXPECT_EQ(reason.russian, c.russian);
    EXPECT_EQ(reason.english, std::generic_category().message(c.error));
  }
}

// Without a Russian text of its own, a value reads as the system's code name
// and number: no English words in the window.
TEST(SystemError, OtherReasonsGiveTheCodeInRussianAndTheSystemsDescriptionInEnglish) {
  for (int error : {EPROTO, ECONNRESET, EOVERFLOW}) {
    SCOPED_TRACE(error);
    const Refusal reason = SystemReason(error, FileAccess::Write);
    EXPECT_EQ(reason.russian.rfind("системная ошибка E", 0), 0u) << reason.russian;
    std::string code = "(";
    code += std::to_string(error);
    code += ')';
    EXPECT_NE(reason.russian.find(code), std::string::npos) << reason.russian;
    for (char c : reason.russian) EXPECT_FALSE(c >= 'a' && c <= 'z') << reason.russian;
    EXPECT_EQ(reason.english, std::generic_category().message(error));
  }
}

}  // namespace
}  // namespace stlprep
