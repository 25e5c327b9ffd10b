// Reading an STL file, from a file or from bytes in memory: a binary file's
// header, count and records decoded chunk by chunk, or a text file streamed
// through TextStlParser, into a fresh table that becomes the model once the
// whole file has been read and checked. Never more is read than the count or
// the model's size needs, and no room is taken that the size does not back.
#include "model/StlReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tbb/parallel_pipeline.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "model/BinaryRecords.h"
#include "model/FacetChunks.h"
#include "model/FacetTable.h"
#include "model/FreshFacets.h"
#include "model/HeaderText.h"
#include "model/MeshShells.h"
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

std::uint32_t DecodeCount(const unsigned char* bytes) {
  return bytes[0] + 256u * bytes[1] + 65536u * bytes[2] + 16777216u * bytes[3];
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

// Records a binary load reads and decodes at a time: a chunk small enough to
// stay in cache between the read and the decoding.
constexpr int kChunkRecords = 4096;

// Chunks read ahead while earlier ones are being decoded on other cores.
constexpr int kChunksInFlight = 16;

struct RecordChunk {
  int first = 0;  // the facet of its first record, from 1
  int count = 0;  // its records
  bool hugeVertex = false;
  std::vector<unsigned char> bytes;
};

// Reads the count's records a chunk at a time, in order, and decodes the
// chunks into facets 1..count of `fresh` on every core; reads nothing past the
// last record. Returns why the records stopped short, or an empty text;
// `hugeVertex` says whether the decoded facets need the check of their
// vertices.
std::string ReadRecords(StlSource& source, std::uint32_t count, FacetTable& fresh, bool& hugeVertex) {
  const int total = static_cast<int>(count);
  FacetChunks<RecordChunk> chunks(
      total, kChunkRecords, static_cast<std::size_t>(std::min(kChunksInFlight, total / kChunkRecords + 1)));
  std::string shortfall;
  hugeVertex = false;
  auto read = [&](tbb::flow_control& control) -> RecordChunk* {
    RecordChunk* chunk = chunks.Next();
    if (chunk == nullptr) {
      control.stop();
      return nullptr;
    }
    const std::int64_t wanted = static_cast<std::int64_t>(chunk->count) * kStlRecordSize;
    const std::int64_t offset = kPrefixSize + static_cast<std::int64_t>(chunk->first - 1) * kStlRecordSize;
    chunk->bytes.resize(static_cast<std::size_t>(wanted));
    const std::int64_t got = source.ReadUpTo(chunk->bytes.data(), wanted);
    if (got < wanted) {
      shortfall = got < 0 ? ReadFailure(offset) : TruncatedMessage(count, offset + got);
      control.stop();
      return nullptr;
    }
    return chunk;
  };
  auto decode = [&fresh](RecordChunk* chunk) {
    chunk->hugeVertex = DecodeRecords(chunk->bytes.data(), chunk->count, fresh, chunk->first);
    return chunk;
  };
  auto gather = [&hugeVertex](RecordChunk* chunk) { hugeVertex |= chunk->hugeVertex; };
  tbb::parallel_pipeline(
      chunks.Slots(), tbb::make_filter<void, RecordChunk*>(tbb::filter_mode::serial_in_order, read) &
                          tbb::make_filter<RecordChunk*, RecordChunk*>(tbb::filter_mode::parallel, decode) &
                          tbb::make_filter<RecordChunk*, void>(tbb::filter_mode::serial_in_order, gather));
  return shortfall;
}

// The table for a model of `facets` facets could not be had.
std::string MemoryRefusal(std::int64_t facets) {
  const std::int64_t megabytes = (facets + 1) * 12 * static_cast<std::int64_t>(sizeof(float)) / 1000000 + 1;
  return "Не хватает памяти: таблице граней этой модели нужно " + std::to_string(megabytes) + " МБ.";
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
  // Room for as many facets as the size could hold: only the room the facets
  // read are written into is ever touched.
  const std::int64_t room =
      std::min<std::int64_t>(kMaxFacets, fileSize / static_cast<std::int64_t>(kMinTextFacetBytes) + 1);
  FacetTable* fresh = ws.FreshFacets(static_cast<int>(room));
  if (fresh == nullptr) return Refusal(MemoryRefusal(room));
  TextStlParser parser(*fresh);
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
  return LoadResult(CommitFreshFacets(ws, *fresh, parsed.facetCount), {}, NameText(parsed.solidName));
}

// A binary file: its header and count in `prefix` (prefixRead bytes of it
// read), the records next in `source`.
StlReadResult ReadBinaryForm(Workspace& ws, StlSource& source, const unsigned char* prefix,
                             std::int64_t prefixRead, std::int64_t fileSize) {
  if (prefixRead < kPrefixSize) {
    return Refusal("Файл слишком короткий: в нём " + Bytes(prefixRead) +
                   ", а заголовок и число граней занимают 84 байта.");
  }
  const std::uint32_t count = DecodeCount(prefix + kHeaderSize);
  if (count > static_cast<std::uint32_t>(kMaxFacets)) {
    return Refusal("Число граней в файле (байты 80-83) " + std::to_string(count) +
                   ", а модель может иметь не больше " + std::to_string(kMaxFacets) + ".");
  }
  // A count the size does not back is refused before any room is taken for it.
  if (fileSize < kPrefixSize + static_cast<std::int64_t>(count) * kStlRecordSize) {
    return Refusal(TruncatedMessage(count, fileSize));
  }
  FacetTable* fresh = ws.FreshFacets(static_cast<int>(count));
  if (fresh == nullptr) return Refusal(MemoryRefusal(count));
  bool hugeVertex = false;
  std::string shortfall = ReadRecords(source, count, *fresh, hugeVertex);
  if (!shortfall.empty()) return Refusal(std::move(shortfall));
  std::string refusal;
  if (hugeVertex) {
    refusal = CommitFreshFacets(ws, *fresh, static_cast<int>(count));
  } else {
    ws.TakeFreshFacets(static_cast<int>(count));
  }
  std::string header(reinterpret_cast<const char*>(prefix), kHeaderSize);
  std::string statusText = HeaderText(header);
  return LoadResult(std::move(refusal), std::move(header), std::move(statusText));
}

// A model of `size` bytes from `source`, read from its first byte: the form
// told from the head, then the records or the text, all checked before the
// table changes.
StlReadResult ReadModel(Workspace& ws, StlSource& source, std::int64_t size) {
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
  return ReadBinaryForm(ws, source, prefix, prefixRead, size);
}

// A model taken is looked over for its shells before anything fits it, so
// that their facts are in the file's units.
StlReadResult WithShells(Workspace& ws, StlReadResult result) {
  if (result.ok) FindShells(ws);
  return result;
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
  return WithShells(ws, ReadModel(ws, source, info.st_size));
}

StlReadResult ReadStlBytes(Workspace& ws, std::span<const std::byte> bytes) {
  StlSource source = StlSource::FromMemory(bytes);
  return WithShells(ws, ReadModel(ws, source, static_cast<std::int64_t>(bytes.size())));
}

}  // namespace stlprep
