// Reading binary STL files built in the test: the decoding of every kind of
// real, the facet count, what is skipped, and the refusals that must leave a
// loaded model untouched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tbb/global_control.h>
#include <unistd.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "model/FitZone.h"
#include "model/HeaderText.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "support/OneLanguage.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::BinaryStlBytes;
using support::MakeBox;
using support::MakeSphere;
using support::Mesh;
using support::TempFileWith;
using support::TempPath;
using namespace std::string_literals;

// Where real `axis` (0..2) of row `row` of facet `facet` (from 1) lies in a file.
std::size_t RealOffset(int facet, int row, int axis) {
  return 84 + 50 * static_cast<std::size_t>(facet - 1) + 12 * row + 4 * axis;
}

std::string Patched(std::string bytes, std::size_t offset, const std::string& pattern) {
  bytes.replace(offset, pattern.size(), pattern);
  return bytes;
}

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// n small facets, each different, so that partly written tables show.
Mesh Strip(int n) {
  Mesh mesh;
  for (int i = 0; i < n; ++i) {
    float x = static_cast<float>(i);
    mesh.push_back({{0, 0, 1}, {{{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0.5f}}}});
  }
  return mesh;
}

struct RealCase {
  const char* bytes;  // b0 b1 b2 b3, in file order
  float value;
};

// The exponent field of a real, from its two last bytes.
int ExponentField(const RealCase& c) {
  auto b2 = static_cast<unsigned char>(c.bytes[2]), b3 = static_cast<unsigned char>(c.bytes[3]);
  return 2 * (b3 % 128) + b2 / 128;
}

void ExpectDecoded(const std::vector<RealCase>& cases) {
  const int n = static_cast<int>(cases.size());
  std::string bytes = BinaryStlBytes(Strip(n));
  for (int i = 0; i < n; ++i) {
    std::string pattern(cases[i].bytes, 4);
    bytes = Patched(bytes, RealOffset(i + 1, 1, 0), pattern);  // vertex 1, X
    bytes = Patched(bytes, RealOffset(i + 1, 0, 1), pattern);  // normal, Y
  }
  Workspace ws;
  StlReadResult result = ReadStl(ws, TempFileWith("reals.stl", bytes));
  ASSERT_TRUE(result.Ok()) << result.Why().russian;
  ASSERT_EQ(ws.FacetCount, n);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Bits(ws.Facets(i + 1, kFirstVertexRow, kX)), Bits(cases[i].value));
    EXPECT_EQ(Bits(ws.Facets(i + 1, kNormalRow, kY)), Bits(cases[i].value));
  }
}

TEST(StlReader, DecodesEveryKindOfRealFromItsBytes) {
  const std::vector<RealCase> cases = {
      {"\x00\x00\x80\x3F", 1.0f},
      {"\x00\x00\x80\xBF", -1.0f},
      {"\x00\x00\x48\x41", 12.5f},
      {"\x00\x00\x00\x00", 0.0f},
      {"\x00\x00\x00\x80", -0.0f},
      {"\x01\x00\x00\x00", std::numeric_limits<float>::denorm_min()},
      {"\x01\x00\x00\x80", -std::numeric_limits<float>::denorm_min()},
      {"\xFF\xFF\x7F\x00", std::numeric_limits<float>::min() - std::numeric_limits<float>::denorm_min()},
      {"\x00\x00\x80\x00", std::numeric_limits<float>::min()},
      {"\xFF\xFF\x7F\x7F", std::numeric_limits<float>::max()},
      {"\x01\x00\x80\x3F", 1.0f + std::numeric_limits<float>::epsilon()},
      {"\xCD\xCC\xCC\x3D", 0.1f},
      {"\x00\x40\x1C\xC6", -10000.0f},
  };
  {
    SCOPED_TRACE("a file with reals of the top exponents, which the reader checks in full");
    ExpectDecoded(cases);
  }
  // Without them no extent can overflow, and the records go straight into
  // the table: the same values must come out.
  std::vector<RealCase> ordinary;
  for (const RealCase& c : cases) {
    if (ExponentField(c) < 254) ordinary.push_back(c);
  }
  ASSERT_EQ(ordinary.size(), cases.size() - 1);
  SCOPED_TRACE("a file of ordinary reals");
  ExpectDecoded(ordinary);
}

TEST(StlReader, TakesTheCountFromFourLittleEndianBytes) {
  struct Case {
    const char* bytes;
    int count;
  };
  const Case cases[] = {{"\x01\x00\x00\x00", 1}, {"\x00\x01\x00\x00", 256}, {"\xF0\x49\x02\x00", 150000}};
  Workspace ws;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    std::string bytes = Patched(BinaryStlBytes(Strip(c.count)), 80, std::string(c.bytes, 4));
    StlReadResult result = ReadStl(ws, TempFileWith("count.stl", bytes));
    ASSERT_TRUE(result.Ok()) << result.Why().russian;
    EXPECT_EQ(ws.FacetCount, c.count);
    EXPECT_EQ(ws.Facets(c.count, kFirstVertexRow, kX), static_cast<float>(c.count - 1));
  }
}

TEST(StlReader, EmptyModelOfEightyFourBytesLoads) {
  Workspace ws;
  std::string bytes = BinaryStlBytes({}, "empty part");
  ASSERT_EQ(bytes.size(), 84u);
  StlReadResult result = ReadStl(ws, TempFileWith("empty.stl", bytes));
  ASSERT_TRUE(result.Ok()) << result.Why().russian;
  EXPECT_EQ(ws.FacetCount, 0);
  EXPECT_EQ(result.Value().header, bytes.substr(0, 80));
  FitZone(ws);
  EXPECT_EQ(ws.MaxX, 200);
  EXPECT_EQ(ws.MaxY, 200);
  EXPECT_EQ(ws.MaxZ, 200);
}

TEST(StlReader, GivesTheHeaderBytesAndTheirStatusText) {
  std::string header = std::string("\xCC\xEE\xE4\xE5\xEB\xFC solid\0\x01", 14) + std::string(66, '\0');
  Workspace ws;
  StlReadResult result = ReadStl(ws, TempFileWith("header.stl", BinaryStlBytes(Strip(2), header)));
  ASSERT_TRUE(result.Ok()) << result.Why().russian;
  EXPECT_EQ(result.Value().header, header);
  EXPECT_EQ(result.Value().statusText, HeaderText(header));
  EXPECT_EQ(result.Value().statusText.substr(0, 20), "Модель solid  ");
}

TEST(StlReader, SkipsAttributesAndIgnoresBytesAfterTheLastRecord) {
  Mesh sphere = MakeSphere({1, 2, 3}, 4, 4, 6);
  std::string plain = BinaryStlBytes(sphere);
  std::string noisy = plain;
  for (std::size_t facet = 1; facet <= sphere.size(); ++facet) {
    noisy = Patched(noisy, RealOffset(static_cast<int>(facet), 4, 0), "\xA5\xFF"s);  // the attribute
  }
  noisy += std::string(37, '\x7F') + "solid trailing text";

  Workspace expected, ws;
  ASSERT_TRUE(ReadStl(expected, TempFileWith("plain.stl", plain)).Ok());
  ASSERT_TRUE(ReadStl(ws, TempFileWith("noisy.stl", noisy)).Ok());
  ASSERT_EQ(ws.FacetCount, static_cast<int>(sphere.size()));
  for (int facet = 1; facet <= ws.FacetCount; ++facet) {
    for (int row = kNormalRow; row <= kLastVertexRow; ++row) {
      for (int coord = kX; coord <= kZ; ++coord) {
        ASSERT_EQ(Bits(ws.Facets(facet, row, coord)), Bits(expected.Facets(facet, row, coord)));
      }
    }
  }
}

TEST(StlReader, MendsZeroAndNotFiniteNormalsFromTheVertexOrder) {
  Mesh box = MakeBox({0, 0, 0}, {3, 4, 5});
  std::string bytes = BinaryStlBytes(box);
  for (int facet = 1; facet <= 6; ++facet)
    bytes = Patched(bytes, RealOffset(facet, 0, 0), std::string(12, '\0'));
  bytes = Patched(bytes, RealOffset(7, 0, 0), "\x00\x00\x80\x7F"s);  // +infinity
  bytes = Patched(bytes, RealOffset(8, 0, 2), "\xFF\xFF\xFF\xFF"s);  // not-a-number
  Workspace ws;
  ASSERT_TRUE(ReadStl(ws, TempFileWith("normals.stl", bytes)).Ok());
  for (int facet = 1; facet <= 12; ++facet) {
    SCOPED_TRACE(facet);
    EXPECT_EQ(ws.Facets(facet, kNormalRow, kX), box[facet - 1].normal.x);
    EXPECT_EQ(ws.Facets(facet, kNormalRow, kY), box[facet - 1].normal.y);
    EXPECT_EQ(ws.Facets(facet, kNormalRow, kZ), box[facet - 1].normal.z);
  }
}

TEST(StlReader, EachLoadReplacesTheWholeModel) {
  const Mesh first = Strip(100);
  const Mesh second = MakeBox({-1, -1, -1}, {1, 1, 1});
  const Mesh third = Strip(5000);  // more than a fresh session's table holds
  Workspace ws;
  for (const Mesh* mesh : {&first, &second, &third, &second}) {
    SCOPED_TRACE(mesh->size());
    ASSERT_TRUE(ReadStl(ws, TempFileWith("model.stl", BinaryStlBytes(*mesh))).Ok());
    Workspace want;
    support::PutMesh(want, *mesh);
    ASSERT_EQ(ws.FacetCount, static_cast<int>(mesh->size()));
    for (int facet = 1; facet <= ws.FacetCount; ++facet) {
      for (int row = kNormalRow; row <= kLastVertexRow; ++row) {
        for (int coord = kX; coord <= kZ; ++coord) {
          ASSERT_EQ(Bits(ws.Facets(facet, row, coord)), Bits(want.Facets(facet, row, coord)))
              << "facet " << facet << " row " << row << " coord " << coord;
        }
      }
    }
  }
}

// Everything a refused load must leave alone.
struct Loaded {
  int facetCount;
  double extents[7];
  std::vector<float> facets;  // facets 1..facetCount, all rows
};

Loaded Snapshot(const Workspace& ws) {
  Loaded loaded{ws.FacetCount, {ws.MinX, ws.MinY, ws.MinZ, ws.MaxX, ws.MaxY, ws.MaxZ, ws.Span}, {}};
  for (int facet = 1; facet <= ws.FacetCount; ++facet) {
    for (int row = kNormalRow; row <= kLastVertexRow; ++row) {
      for (int coord = kX; coord <= kZ; ++coord) loaded.facets.push_back(ws.Facets(facet, row, coord));
    }
  }
  return loaded;
}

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

std::span<const std::byte> AsBytes(const std::string& bytes) {
  return std::as_bytes(std::span(bytes.data(), bytes.size()));
}

// Both results and both tables, facet by facet, bit for bit.
void ExpectSameRead(const StlReadResult& result, const Workspace& ws, const StlReadResult& expected,
                    const Workspace& expectedWs) {
  ASSERT_EQ(result.Ok(), expected.Ok());
  if (expected.Ok()) {
    EXPECT_EQ(result.Value().header, expected.Value().header);
    EXPECT_EQ(result.Value().statusText, expected.Value().statusText);
  } else {
    EXPECT_EQ(result.Why().russian, expected.Why().russian);
    EXPECT_EQ(result.Why().english, expected.Why().english);
  }
  ASSERT_EQ(ws.FacetCount, expectedWs.FacetCount);
  for (int facet = 1; facet <= ws.FacetCount; ++facet) {
    for (int row = kNormalRow; row <= kLastVertexRow; ++row) {
      for (int coord = kX; coord <= kZ; ++coord) {
        ASSERT_EQ(Bits(ws.Facets(facet, row, coord)), Bits(expectedWs.Facets(facet, row, coord)))
            << "facet " << facet << " row " << row << " coord " << coord;
      }
    }
  }
}

TEST(StlReader, BytesInMemoryReadExactlyAsTheSameFile) {
  const Mesh sphere = MakeSphere({1, -2, 3}, 5, 30, 40);  // 2320 facets: three chunks of records
  const std::string binary = BinaryStlBytes(sphere, "solid-looking header");
  std::string hugeVertex = Patched(binary, RealOffset(7, 2, 0), "\xFF\xFF\x7F\x7F"s);
  std::string text = support::TextStlBytes(sphere, "шар");
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"binary", binary},
      {"binary with a vertex of the top exponent", hugeVertex},
      {"binary with bytes after the records", binary + "\n"},
      {"text", text},
      {"text with CRLF and no last line end", "solid a\r\n" + text.substr(text.find('\n') + 1, 400)},
      {"no bytes", ""},
      {"83 bytes", binary.substr(0, 83)},
      {"binary cut short", binary.substr(0, binary.size() - 20)},
      {"infinite vertex", Patched(binary, RealOffset(2000, 3, 1), "\x00\x00\x80\x7F"s)},
      {"text cut short", text.substr(0, text.size() / 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each workspace holds a box first, so that a refusal that changed it would show.
    Workspace fromFile, fromBytes;
    const std::string box = TempFileWith("box.stl", BinaryStlBytes(MakeBox({0, 0, 0}, {1, 2, 3})));
    ASSERT_TRUE(ReadStl(fromFile, box).Ok());
    ASSERT_TRUE(ReadStl(fromBytes, box).Ok());
    const std::string path = TempFileWith("same.stl", c.bytes);
    const StlReadResult expected = ReadStl(fromFile, path);
    const StlReadResult result = ReadStlBytes(fromBytes, AsBytes(c.bytes), path);
    ExpectSameRead(result, fromBytes, expected, fromFile);
  }
}

// A sparse file of zeros: a binary model with no facets, however long, that
// takes no room on the disk.
std::string SparseZeros(const std::string& name, std::uint64_t size) {
  std::string path = TempPath(name);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return {};
  const bool sized = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  ::close(fd);
  return sized ? path : std::string();
}

// The file's bytes mapped read-only, untouched unless read.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path, std::size_t size) : size_(size) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return;
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (address != MAP_FAILED) address_ = address;
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() {
    if (address_ != nullptr) ::munmap(address_, size_);
  }
  bool ok() const { return address_ != nullptr; }
  std::span<const std::byte> bytes() const { return {static_cast<const std::byte*>(address_), size_}; }

 private:
  void* address_ = nullptr;
  std::size_t size_;
};

// A sparse file of `size` bytes that begins with `head`: a model of zero
// records or of text followed by zeros, as large as a test needs, on no disk.
std::string SparseFileWith(const std::string& name, const std::string& head, std::uint64_t size) {
  std::string path = SparseZeros(name, size);
  if (path.empty()) return {};
  int fd = ::open(path.c_str(), O_WRONLY);
  const bool written = fd >= 0 && ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size());
  if (fd >= 0) ::close(fd);
  return written ? path : std::string();
}

// Only the records are read: a binary file far longer than a stream may be
// held in memory loads, from the disk and from its mapped bytes alike.
TEST(StlReader, BytesAfterTheRecordsAreNeverRead) {
  const std::uint64_t size = kMaxStlBytes + 1;
  const std::string path = SparseFileWith("long.stl", BinaryStlBytes(Strip(3)), size);
  ASSERT_FALSE(path.empty());
  MappedFile mapped(path, size);
  ASSERT_TRUE(mapped.ok());
  Workspace fromFile, fromBytes;
  const StlReadResult expected = ReadStl(fromFile, path);
  EXPECT_TRUE(expected.Ok()) << expected.Why().russian;
  EXPECT_EQ(fromFile.FacetCount, 3);
  ExpectSameRead(ReadStlBytes(fromBytes, mapped.bytes(), path), fromBytes, expected, fromFile);
  ::unlink(path.c_str());
}

// The header and count of a binary file of `count` records.
std::string BinaryHead(std::uint32_t count) {
  std::string head(80, ' ');
  for (int i = 0; i < 4; ++i) head.push_back(static_cast<char>((count >> (8 * i)) & 0xFF));
  return head;
}

TEST(StlReader, CountAboveTheLimitIsRefusedEvenWhenTheSizeBacksIt) {
  const std::uint32_t count = kMaxFacets + 1;
  const std::string path =
      SparseFileWith("over-limit.stl", BinaryHead(count), 84 + 50 * std::uint64_t{count});
  ASSERT_FALSE(path.empty());
  Workspace ws;
  support::PutMesh(ws, MakeBox({0, 0, 0}, {1, 2, 3}));
  StlReadResult result = ReadStl(ws, path);
  ::unlink(path.c_str());
  ASSERT_FALSE(result.Ok());
  EXPECT_EQ(result.Why().russian,
            "«" + path +
                "»: слишком много граней: в файле записано 50000001, а модель может иметь не "
                "больше 50000000\nчисло граней — байты 80-83 файла");
  EXPECT_EQ(ws.FacetCount, 12);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// The process's address space now, in bytes.
std::uint64_t AddressSpace() {
  unsigned long long pages = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
  std::fclose(statm);
  return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Run in a child process: with the address space capped 100 MB above what the
// child has, files whose tables need more are refused for memory and leave the
// loaded model as it was; a count the size does not back is refused as such,
// before any room is asked for. Exits 0 when all holds, else names the fault.
// The child reads on its own thread alone: the pool starts its workers when
// it sees fit, and a worker started after the cap needs room for its stack
// and its allocator's arena that the cap leaves or not by chance (the pool
// ends the process when it cannot start one), so the room measured before
// the cap would not be the room the reads have.
[[noreturn]] void LoadUnderAMemoryCap(const std::vector<std::string>& tooLarge, const std::string& unbacked) {
  const tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
  Workspace ws;
  if (!ReadStl(ws, TempFileWith("kept.stl", BinaryStlBytes(MakeSphere({0, 0, 0}, 5, 20, 30)))).Ok())
    std::exit(2);
  FitZone(ws);
  const Loaded before = Snapshot(ws);
  const std::uint64_t cap = AddressSpace() + (std::uint64_t{100} << 20);
  const rlimit limit{cap, cap};
  if (AddressSpace() == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) std::exit(3);
  for (const std::string& path : tooLarge) {
    StlReadResult result = ReadStl(ws, path);
    if (result.Ok() || result.Why().russian.find(
                           "«" + path + "»: не хватает памяти: таблице граней этой модели нужно") != 0) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), result.Ok() ? "read" : result.Why().russian.c_str());
      std::exit(4);
    }
    const Loaded now = Snapshot(ws);
    if (now.facetCount != before.facetCount || now.facets != before.facets) std::exit(5);
  }
  StlReadResult result = ReadStl(ws, unbacked);
  if (result.Ok() ||
      result.Why().russian.find("«" + unbacked +
                                "»: не STL-файл: ожидалось 40000000 граней, в файле место для 100") != 0) {
    std::fprintf(stderr, "%s\n", result.Ok() ? "read" : result.Why().russian.c_str());
    std::exit(6);
  }
  std::exit(0);
}

TEST(StlReader, ModelTooLargeForMemoryIsRefusedAndTheLoadedOneKept) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer reserves more address space than any cap leaves";
  // 3 million facets need a 144 MB table; text that may hold as many, too.
  const std::string binary = SparseFileWith("memory-binary.stl", BinaryHead(3000000), 84 + 50 * 3000000ull);
  const std::string text =
      SparseFileWith("memory-text.stl", "solid big\n" + std::string(90, ' '), 86 * 3000000ull);
  const std::string unbacked = TempFileWith("unbacked.stl", BinaryHead(40000000) + std::string(5000, '\0'));
  ASSERT_FALSE(binary.empty());
  ASSERT_FALSE(text.empty());
  // A child started afresh, not forked from this process: a fork would carry
  // over what earlier tests left mapped, room the cap cannot take away, in
  // which a table can then be had.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(LoadUnderAMemoryCap({binary, text}, unbacked), ::testing::ExitedWithCode(0), "");
  ::unlink(binary.c_str());
  ::unlink(text.c_str());
}

}  // namespace
}  // namespace stlprep
