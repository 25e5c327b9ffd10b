// Reading an STL file: a binary file's header, facet count and facet records,
// each real decoded from its four bytes by arithmetic, or a text file streamed
// through TextStlParser, from a file or from bytes in memory. The whole model
// is read and checked before the table changes, and never more is read than
// the count or the model's size needs.
#include "model/StlReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <string_view>

#include "model/FacetStore.h"
#include "model/HeaderText.h"
#include "model/StlForm.h"
#include "model/StlSource.h"
#include "model/SystemError.h"
#include "model/TextStl.h"
#include "model/Workspace.h"

namespace stlprep {
namespace {

constexpr int kHeaderSize = 80;
constexpr int kCountSize = 4;
constexpr int kPrefixSize = kHeaderSize + kCountSize;

// How a real's top nine bits, the sign and the exponent field E, turn its
// 23-bit fraction F into its value: value = F x weight + lead.
//   E = 1..254: weight = 2^(E - 150), lead = 2^(E - 127) (the implicit leading 1);
//   E = 0 (zero and subnormals): weight = 2^-149, lead = 0;
//   E = 255 (infinity and not-a-number): infinite, refused in a vertex and
//   mended in a normal;
// both negated for the negative sign, so that a negative zero stays negative.
// Double precision holds every weight as a normal number (2^-149 would be a
// subnormal float, and multiplying by one takes the processor's slow path); the
// product and the sum are exact and the value is representable in single
// precision, so the final conversion does not round.
// Weights and leads in two tables, so that the index scales straight into the
// address of each.
struct RealScales {
  std::array<double, 512> weight;
  std::array<double, 512> lead;
};

constexpr RealScales MakeRealScales() {
  RealScales scales{};
  double weight = 1.0;
  for (int i = 0; i < 149; ++i) weight *= 0.5;  // 2^-149
  for (int field = 0; field < 255; ++field) {
    if (field >= 2) weight *= 2.0;  // fields 0 and 1 share the weight 2^-149
    double lead = field == 0 ? 0.0 : weight * 8388608.0;
    scales.weight[field] = weight;
    scales.lead[field] = lead;
    scales.weight[256 + field] = -weight;
    scales.lead[256 + field] = -lead;
  }
  for (int infinite : {255, 511}) {
    const double sign = infinite == 255 ? 1.0 : -1.0;
    scales.weight[infinite] = scales.lead[infinite] = sign * std::numeric_limits<double>::infinity();
  }
  return scales;
}
constexpr RealScales kRealScales = MakeRealScales();

// The IEEE 754 single-precision value of four little-endian bytes. The 32-bit
// pattern is assembled from the byte values and taken apart by arithmetic, so
// nothing depends on the machine's byte order or on how it stores a float.
// No branches: this runs for every real of the file.
inline float DecodeReal(const unsigned char* bytes) {
  const std::uint32_t pattern = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
  const std::uint32_t fraction = pattern % (1u << 23);
  const std::uint32_t signAndField = pattern >> 23;
  return static_cast<float>(static_cast<double>(fraction) * kRealScales.weight[signAndField] +
                            kRealScales.lead[signAndField]);
}

std::uint32_t DecodeCount(const unsigned char* bytes) {
  return bytes[0] + 256u * bytes[1] + 65536u * bytes[2] + 16777216u * bytes[3];
}

// Record `index` (from 0) of the facet block in ws.StlRecordBytes.
const unsigned char* RecordBytes(const Workspace& ws, int index) {
  return ws.StlRecordBytes.data() + static_cast<std::size_t>(index) * kStlRecordSize;
}

// The normal and the three vertices of one record, each vertex written at
// vertexRow(vertex) (0..2): the table's own slots for a file that needs no
// further check, so that no copy of the facet comes between; its attribute, the
// last two bytes, is skipped. Unrolled and inline: twelve independent decodings
// that the processor overlaps.
template <typename VertexRow>
inline void DecodeRecord(const unsigned char* record, std::array<float, 3>& normal, VertexRow vertexRow) {
#pragma GCC unroll 3
  for (int axis = 0; axis < 3; ++axis) {
    normal[axis] = DecodeReal(record + 4 * axis);
#pragma GCC unroll 3
    for (int vertex = 0; vertex < 3; ++vertex) {
      vertexRow(vertex)[axis] = DecodeReal(record + 12 + 12 * vertex + 4 * axis);
    }
  }
}

// Whether a vertex coordinate of records first..first+records-1 has the
// exponent field 254 or 255: a magnitude of 2^127 or more, infinity or
// not-a-number. Read from the raw bytes: the field's top seven bits are the low
// seven bits of a real's last byte, and adding 1 to those seven bits carries
// into bit 7 only when all are set. Only a file with such a vertex can be
// refused once its bytes are in; without one, every coordinate is below 2^127
// in magnitude, so every extent is at most 2^128 - 2^104, the largest float.
bool HasHugeVertex(const Workspace& ws, int first, int records) {
  unsigned carries = 0;
  for (int index = first; index < first + records; ++index) {
    const unsigned char* lastBytes = RecordBytes(ws, index) + 12 + 3;
#pragma GCC unroll 9
    for (int real = 0; real < 9; ++real) carries |= (lastBytes[4 * real] & 0x7Fu) + 1;
  }
  return (carries & 0x80u) != 0;
}

// A file whose vertices passed HasHugeVertex: decoded straight into the table.
void StoreRecords(Workspace& ws, int count) {
  for (int index = 0; index < count; ++index) {
    float* vertices = ws.FacetVertices(index + 1);
    std::array<float, 3> normal;
    DecodeRecord(RecordBytes(ws, index), normal, [vertices](int vertex) { return vertices + 3 * vertex; });
    StoreNormal(ws, index + 1, normal);
  }
  ws.FacetCount = count;
}

// A file with a huge vertex goes through the staging table, whose commit checks
// every coordinate and extent before the table changes.
std::string StageAndCommitRecords(Workspace& ws, int count) {
  for (int index = 0; index < count; ++index) {
    StagedFacet& facet = ws.StagedFacets[index];
    DecodeRecord(RecordBytes(ws, index), facet.normal,
                 [&facet](int vertex) { return facet.vertices[vertex].data(); });
  }
  return CommitStagedFacets(ws, count);
}

class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::string OpenFailure(const std::string& path, int error) {
  return "Не удалось открыть файл «" + path + "»: " + SystemErrorText(error) + ".";
}

// "1 байт", "3 байта", "25 байт": a byte count with the noun in the form the
// number takes.
std::string Bytes(std::int64_t n) {
  std::int64_t lastTwo = n % 100, last = n % 10;
  bool few = last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14);
  return std::to_string(n) + (few ? " байта" : " байт");
}

StlReadResult Refusal(std::string message) {
  StlReadResult result;
  result.message = std::move(message);
  return result;
}

// After a read that failed: errno says why.
std::string ReadFailure(std::int64_t offset) {
  return "Ошибка чтения файла на смещении " + std::to_string(offset) + " байт: " + SystemErrorText(errno) +
         ".";
}

std::string TruncatedMessage(std::uint32_t count, std::int64_t fileSize) {
  return "Файл обрезан: число граней в нём " + std::to_string(count) + ", для них нужно " +
         Bytes(kPrefixSize + static_cast<std::int64_t>(count) * kStlRecordSize) + ", а в файле " +
         Bytes(fileSize) + "; грань " + std::to_string((fileSize - kPrefixSize) / kStlRecordSize + 1) +
         " обрывается на смещении " + std::to_string(fileSize) + ".";
}

// Reads the count's records into ws.StlRecordBytes a chunk at a time, and
// looks at each chunk's vertices while it is still in cache; reads nothing past
// the last record. Returns why the records stopped short, or an empty text.
std::string ReadRecords(Workspace& ws, StlSource& source, std::uint32_t count, bool& hugeVertex) {
  const int total = static_cast<int>(count);
  hugeVertex = false;
  for (int first = 0; first < total; first += kStlChunkRecords) {
    const int records = std::min(kStlChunkRecords, total - first);
    const std::int64_t wanted = static_cast<std::int64_t>(records) * kStlRecordSize;
    const std::int64_t offset = kPrefixSize + static_cast<std::int64_t>(first) * kStlRecordSize;
    const std::int64_t got = source.ReadUpTo(ws.StlRecordBytes.data() + (offset - kPrefixSize), wanted);
    if (got < 0) return ReadFailure(offset);
    if (got < wanted) return TruncatedMessage(count, offset + got);
    hugeVertex |= HasHugeVertex(ws, first, records);
  }
  return {};
}

// The result of a load: a refusal's text, or what the window shows.
StlReadResult LoadResult(std::string refusal, std::string header, std::string statusText) {
  if (!refusal.empty()) return Refusal(std::move(refusal));
  StlReadResult result;
  result.ok = true;
  result.header = std::move(header);
  result.statusText = std::move(statusText);
  return result;
}

// A text file: the head already read, then the rest in fixed chunks, no more
// than the size the file had when it was opened. The status text is the name
// of the first solid; there is no binary header.
StlReadResult ReadTextForm(Workspace& ws, StlSource& source, std::string_view head, std::int64_t fileSize) {
  TextStlParser parser(ws.StagedFacets);
  std::array<unsigned char, 65536> chunk;
  std::int64_t offset = static_cast<std::int64_t>(head.size());
  bool going = parser.Feed(head);
  while (going && offset < fileSize) {
    std::int64_t got = source.ReadUpTo(chunk.data(), std::min<std::int64_t>(chunk.size(), fileSize - offset));
    if (got < 0) return Refusal(ReadFailure(offset));
    if (got == 0) break;
    offset += got;
    going = parser.Feed(
        std::string_view(reinterpret_cast<const char*>(chunk.data()), static_cast<std::size_t>(got)));
  }
  TextStlResult parsed = parser.Finish();
  if (!parsed.ok) return Refusal("Текстовый STL-файл не прочитан. " + parsed.message);
  return LoadResult(CommitStagedFacets(ws, parsed.facetCount), {}, NameText(parsed.solidName));
}

// A binary file: its header and count in `prefix` (prefixRead bytes of it
// read), the records next in `source`.
StlReadResult ReadBinaryForm(Workspace& ws, StlSource& source, const unsigned char* prefix,
                             std::int64_t prefixRead) {
  if (prefixRead < kPrefixSize) {
    return Refusal("Файл слишком короткий: в нём " + Bytes(prefixRead) +
                   ", а заголовок и число граней занимают 84 байта.");
  }
  const std::uint32_t count = DecodeCount(prefix + kHeaderSize);
  if (count > static_cast<std::uint32_t>(kMaxFacets)) {
    return Refusal("Число граней в файле (байты 80-83) " + std::to_string(count) +
                   ", а модель может иметь не больше " + std::to_string(kMaxFacets) + ".");
  }
  bool hugeVertex = false;
  std::string shortfall = ReadRecords(ws, source, count, hugeVertex);
  if (!shortfall.empty()) return Refusal(std::move(shortfall));
  std::string refusal;
  if (hugeVertex) {
    refusal = StageAndCommitRecords(ws, static_cast<int>(count));
  } else {
    StoreRecords(ws, static_cast<int>(count));
  }
  std::string header(reinterpret_cast<const char*>(prefix), kHeaderSize);
  std::string statusText = HeaderText(header);
  return LoadResult(std::move(refusal), std::move(header), std::move(statusText));
}

// A model of `size` bytes from `source`, read from its first byte: the form
// told from the head, then the records or the text, all checked before the
// table changes.
StlReadResult ReadModel(Workspace& ws, StlSource& source, std::int64_t size) {
  if (static_cast<std::uint64_t>(size) > kMaxStlBytes) {
    return Refusal("Файл слишком велик: в нём " + Bytes(size) + ", а модель может занимать не больше " +
                   Bytes(static_cast<std::int64_t>(kMaxStlBytes)) + ".");
  }
  unsigned char prefix[kPrefixSize];
  std::int64_t prefixRead = source.ReadUpTo(prefix, kPrefixSize);
  if (prefixRead < 0) return Refusal(ReadFailure(0));
  const std::string_view head(reinterpret_cast<const char*>(prefix), static_cast<std::size_t>(prefixRead));
  const std::uint64_t fileSize = static_cast<std::uint64_t>(size);
  if (DetectStlForm(fileSize, head) == StlForm::Text) {
    StlReadResult text = ReadTextForm(ws, source, head, size);
    // Binary files with a "solid" header and bytes after their records are
    // common; a true text file fails the count's size test.
    if (text.ok || !HoldsBinaryCount(fileSize, head)) return text;
    if (!source.SeekTo(kPrefixSize)) return Refusal(ReadFailure(kPrefixSize));
  }
  return ReadBinaryForm(ws, source, prefix, prefixRead);
}

}  // namespace

StlReadResult ReadStl(Workspace& ws, const std::string& path) {
  // Non-blocking open, so that a FIFO without a writer is refused below instead
  // of holding the window.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.fd() < 0) return Refusal(OpenFailure(path, errno));
  struct stat info {};
  if (::fstat(file.fd(), &info) != 0) return Refusal(OpenFailure(path, errno));
  if (S_ISDIR(info.st_mode)) return Refusal(OpenFailure(path, EISDIR));
  if (!S_ISREG(info.st_mode)) {
    return Refusal("«" + path + "» не обычный файл (устройство, канал или сокет), такой файл не читается.");
  }
  StlSource source = StlSource::FromFile(file.fd());
  return ReadModel(ws, source, info.st_size);
}

StlReadResult ReadStlBytes(Workspace& ws, std::span<const std::byte> bytes) {
  StlSource source = StlSource::FromMemory(bytes);
  return ReadModel(ws, source, static_cast<std::int64_t>(bytes.size()));
}

}  // namespace stlprep
