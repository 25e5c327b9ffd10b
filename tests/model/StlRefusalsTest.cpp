// Binary STL files the reader refuses: each refusal names the file and the
// fault, in Russian and in English, and keeps the loaded model as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "StlFiles.h"
#include "model/FitZone.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "support/OneLanguage.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::BinaryStlBytes;
using support::Loaded;
using support::MakeBox;
using support::Patched;
using support::RealOffset;
using support::Snapshot;
using support::Strip;
using support::TempFileWith;
using support::TempPath;
using namespace std::string_literals;

void ExpectUnchanged(const Workspace& ws, const Loaded& before) {
  Loaded now = Snapshot(ws);
  EXPECT_EQ(now.facetCount, before.facetCount);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(now.extents[i], before.extents[i]) << "extent " << i;
  EXPECT_EQ(now.facets, before.facets);
}

std::string TempFifo() {
  std::string path = TempPath("pipe.stl");
  ::unlink(path.c_str());
  if (::mkfifo(path.c_str(), 0600) != 0) return {};
  return path;
}

TEST(StlReader, RefusalsNameTheFaultAndKeepTheLoadedModel) {
  // 50 facets, larger than the loaded box, so a partly written table shows.
  const std::string good = BinaryStlBytes(Strip(50));
  const std::string truncatedIn17 = good.substr(0, 84 + 50 * 16 + 30);
  std::string unbackedCount = Patched(good, 80, "\xF1\x49\x02\x00"s);  // 150001
  std::string fourBillion = Patched(good, 80, "\x00\x28\x6B\xEE"s);    // 4000000000
  // Text that does not open with "solid" is no text STL file: the binary reader takes it.
  std::string textForm = support::TextStlBytes(MakeBox({0, 0, 0}, {1, 1, 1}));
  textForm.erase(0, textForm.find('\n') + 1);
  std::string farApart = Patched(Patched(good, RealOffset(2, 1, 1), "\xFF\xFF\x7F\xFF"s),
                                 RealOffset(40, 3, 1), "\xFF\xFF\x7F\x7F"s);
  std::string directory = TempPath("folder.stl");
  ::mkdir(directory.c_str(), 0700);
  const std::string loopA = TempPath("loop-a.stl"), loopB = TempPath("loop-b.stl");
  ::symlink(loopB.c_str(), loopA.c_str());
  ::symlink(loopA.c_str(), loopB.c_str());

  const std::string solidHeaded = BinaryStlBytes(Strip(50), "solid strip").substr(0, 84 + 50 * 16 + 30);
  const std::string textCount = std::to_string(static_cast<unsigned char>(textForm[80]) +
                                               256u * static_cast<unsigned char>(textForm[81]) +
                                               65536u * static_cast<unsigned char>(textForm[82]) +
                                               16777216u * static_cast<unsigned char>(textForm[83]));
  const std::string unreadable = TempFileWith("unreadable.stl", good);
  ::chmod(unreadable.c_str(), 0);

  // The first line of each message in both languages, after the file's name,
  // and a piece of the second line for the refusals that have one.
  struct Case {
    const char* name;
    std::string path;
    std::string russian;
    std::string english;
    std::string russianDetail;
  };
  std::vector<Case> cases = {
      {"missing file", TempPath("no-such-file.stl"), "не удалось открыть: файл не найден",
       "cannot open: No such file or directory", ""},
      {"folder", directory, "не удалось открыть: это папка, а не файл", "cannot open: Is a directory", ""},
      {"path through a file", TempFileWith("plain-file.stl", good) + "/part.stl",
       "не удалось открыть: часть пути не является папкой", "cannot open: Not a directory", ""},
      {"loop of symbolic links", loopA, "не удалось открыть: символические ссылки образуют петлю",
       "cannot open: Too many levels of symbolic links", ""},
      {"name too long", TempPath(std::string(300, 'n')), "не удалось открыть: слишком длинное имя файла",
       "cannot open: File name too long", ""},
      // A regular file to the system whose first byte, at address 0, cannot be read.
      {"read failure", "/proc/self/mem", "ошибка чтения: ошибка ввода-вывода",
       "read error: Input/output error", "на смещении 0 байт"},
      {"device", "/dev/zero", "не обычный файл (устройство, канал или сокет), такой файл не читается",
       "not a regular file (a device, a pipe or a socket), which cannot be read", ""},
      {"pipe", TempFifo(), "не обычный файл (устройство, канал или сокет), такой файл не читается",
       "not a regular file (a device, a pipe or a socket), which cannot be read", ""},
      {"empty", TempFileWith("zero.stl", ""), "файл пуст", "the file is empty", ""},
      {"83 bytes", TempFileWith("short.stl", good.substr(0, 83)),
       "файл слишком короткий для STL: в нём 83 байта, а заголовок и число граней занимают 84 байта",
       "too short for an STL file: 83 bytes, where the header and the facet count alone take 84", ""},
      {"count the whole records do not match", TempFileWith("unbacked.stl", unbackedCount),
       "не STL-файл: ожидалось 150001 грань, в файле место для 50",
       "not an STL file: 150001 facets expected, the file has room for 50",
       "число граней (байты 80-83) 150001, для них нужно 7500134 байта, а в файле 2584 байта"},
      {"count above the limit", TempFileWith("huge.stl", fourBillion),
       "слишком много граней: в файле записано 4000000000, а модель может иметь не больше 50000000",
       "too many facets: the file gives 4000000000, a model may have at most 50000000", "байты 80-83"},
      {"text without solid", TempFileWith("text.stl", textForm),
       "слишком много граней: в файле записано " + textCount + ", а модель может иметь не больше 50000000",
       "too many facets: the file gives " + textCount + ", a model may have at most 50000000", "байты 80-83"},
      {"truncated binary", TempFileWith("cut.stl", truncatedIn17), "файл обрывается на грани 17 из 50",
       "the file ends inside facet 17 of 50", "грань 17 начинается на смещении 884"},
      {"truncated binary with a \"solid\" header", TempFileWith("cut-solid.stl", solidHeaded),
       "файл обрывается на грани 17 из 50", "the file ends inside facet 17 of 50",
       "грань 17 начинается на смещении 884"},
      {"truncated in a later chunk of records",
       TempFileWith("cut-late.stl", BinaryStlBytes(Strip(1100)).substr(0, 52541)),
       "файл обрывается на грани 1050 из 1100", "the file ends inside facet 1050 of 1100",
       "грань 1050 начинается на смещении 52534"},
      {"text syntax error", TempFileWith("bad-text.stl", "solid s\nfacet normal 0 0 1\nvertex 0 0 0\n"),
       "ошибка в строке 3: ожидалось «outer loop», а стоит «vertex»",
       "error in line 3: expected \"outer loop\", found \"vertex\"", ""},
      {"text with an infinite vertex",
       TempFileWith("inf-text.stl", "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 inf 0\n"),
       "ошибка в строке 4: координата вершины «inf» не конечное число",
       "error in line 4: the vertex coordinate \"inf\" is not finite", ""},
      {"infinite vertex", TempFileWith("inf.stl", Patched(good, RealOffset(33, 2, 2), "\x00\x00\x80\xFF"s)),
       "грань 33, вершина 2: координата Z не является конечным числом (бесконечность или не-число)",
       "facet 33, vertex 2: the Z coordinate is not a finite number (infinite or not a number)", ""},
      {"not-a-number vertex",
       TempFileWith("nan.stl", Patched(good, RealOffset(50, 3, 0), "\x01\x00\x80\x7F"s)),
       "грань 50, вершина 3: координата X не является конечным числом (бесконечность или не-число)",
       "facet 50, vertex 3: the X coordinate is not a finite number (infinite or not a number)", ""},
      {"extent beyond single precision", TempFileWith("far.stl", farApart),
       "модель слишком велика: её размер по оси Y не представим числом одинарной точности",
       "the model is too large: its size along Y does not fit single precision", ""},
  };
  // Rights do not hold the superuser back, but nobody reads a write-only
  // file of sysfs.
  const std::string noRight = ::geteuid() != 0 ? unreadable : "/sys/bus/pci/rescan";
  if (::access(noRight.c_str(), F_OK) == 0) {
    cases.push_back({"no right to read", noRight, "не удалось открыть: нет прав на чтение",
                     "cannot open: Permission denied", ""});
  }

  Workspace ws;
  ASSERT_TRUE(ReadStl(ws, TempFileWith("loaded.stl", BinaryStlBytes(MakeBox({0, 0, 0}, {10, 7, 9})))).Ok());
  FitZone(ws);
  const Loaded before = Snapshot(ws);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.path.empty());
    StlReadResult result = ReadStl(ws, c.path);
    ASSERT_FALSE(result.Ok());
    const Refusal& why = result.Why();
    EXPECT_EQ(why.russian.substr(0, why.russian.find('\n')), "«" + c.path + "»: " + c.russian);
    EXPECT_EQ(why.english.substr(0, why.english.find('\n')), c.path + ": " + c.english);
    // A second line exactly where there are details, in each language.
    EXPECT_EQ(why.russian.find('\n') != std::string::npos, !c.russianDetail.empty()) << why.russian;
    EXPECT_EQ(why.english.find('\n') != std::string::npos, !c.russianDetail.empty()) << why.english;
    if (!c.russianDetail.empty()) {
      EXPECT_NE(why.russian.find(c.russianDetail, why.russian.find('\n')), std::string::npos) << why.russian;
    }
    EXPECT_EQ(support::EnglishWordIn(why.russian), "") << why.russian;
    EXPECT_TRUE(support::IsAscii(why.english)) << why.english;
    ExpectUnchanged(ws, before);
  }
  ::unlink(unreadable.c_str());
}

}  // namespace
}  // namespace stlprep
