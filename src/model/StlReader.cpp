// Reading an STL file, from a file or from bytes in memory: a binary file's
// header and count, then its records read and decoded chunk by chunk on every
// core, or a text file streamed through TextStlParser, into a fresh table
// that becomes the model once the whole file has been read and checked. Never more is read than the count or
// the model's size needs, and no room is taken that the size does not back.
#include "model/StlReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include "model/BinaryRecords.h"
#include "model/FacetTable.h"
#include "model/FileHandle.h"
#include "model/FreshFacets.h"
#include "model/HeaderText.h"
#include "model/MeshShells.h"
#include "model/Plural.h"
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

Refusal OpenFailure(int error) {
  const Refusal reason = SystemReason(error, FileAccess::Read);
  return {"не удалось открыть: " + reason.russian, "cannot open: " + reason.english};
}

// After a read at `offset` that failed for the system's `error`.
Refusal ReadFailure(std::int64_t offset, int error) {
  const Refusal reason = SystemReason(error, FileAccess::Read);
  return {"ошибка чтения: " + reason.russian + "\nна смещении " + Counted(offset, kBytesRu),
          "read error: " + reason.english + "\nat byte offset " + std::to_string(offset)};
}

// The second line of a refusal of the count: what it takes and what there is.
Refusal CountDetail(std::uint32_t count, std::int64_t fileSize) {
  const std::int64_t needed = kPrefixSize + static_cast<std::int64_t>(count) * kStlRecordSize;
  return {"число граней (байты 80-83) " + std::to_string(count) + ", для них нужно " +
              Counted(needed, kBytesRu) + ", а в файле " + Counted(fileSize, kBytesRu),
          "the facet count (bytes 80-83) is " + std::to_string(count) + ", which takes " +
              Counted(needed, kBytesEn) + ", the file has " + Counted(fileSize, kBytesEn)};
}

// A file of fileSize bytes that holds fewer records than its count. One that
// ends inside a record was cut short; one of whole records, fewer than the
// count, is no STL file of that count.
Refusal UnbackedCount(std::uint32_t count, std::int64_t fileSize) {
  const std::int64_t records = (fileSize - kPrefixSize) / kStlRecordSize;
  const std::string total = std::to_string(count), room = std::to_string(records);
  const Refusal detail = CountDetail(count, fileSize);
  if ((fileSize - kPrefixSize) % kStlRecordSize == 0) {
    return {"не STL-файл: ожидалось " + Counted(count, kFacetsRu) + ", в файле место для " + room + "\n" +
                detail.russian,
            "not an STL file: " + Counted(count, kFacetsEn) + " expected, the file has room for " + room +
                "\n" + detail.english};
  }
  const std::string cut = std::to_string(records + 1);
  const std::string start = std::to_string(kPrefixSize + records * kStlRecordSize);
  return {"файл обрывается на грани " + cut + " из " + total + "\n" + detail.russian + "; грань " + cut +
              " начинается на смещении " + start,
          "the file ends inside facet " + cut + " of " + total + "\n" + detail.english + "; facet " + cut +
              " starts at byte offset " + start};
}

// Records a binary load reads and decodes at a time: a chunk small enough to
// stay in cache between the read and the decoding, and for the buffer each
// thread reads into to take few pages.
constexpr int kChunkRecords = 1024;
constexpr std::int64_t kChunkBytes = std::int64_t{kChunkRecords} * kStlRecordSize;

// What reading and decoding some chunks found: whether a decoded vertex needs
// the check, and the first chunk whose records came short, with what its read
// gave (the bytes it read, or -1 and the error).
struct ChunksRead {
  bool hugeVertex = false;
  int shortChunk = std::numeric_limits<int>::max();
  std::int64_t got = 0;
  int error = 0;

  ChunksRead operator+(const ChunksRead& other) const {
    ChunksRead sum = shortChunk <= other.shortChunk ? *this : other;
    sum.hugeVertex = hugeVertex || other.hugeVertex;
    return sum;
  }
};

// Reads the count's records, starting at byte 84 of the source, into facets
// 1..count of `fresh`: every core reads its own chunks where they lie in the
// file and decodes them, so no one thread copies the whole file. Reads
// nothing past the last record, and no more chunks of a run after one came
// short. Says why the records stopped short (of the first chunk that did);
// `hugeVertex` says whether the decoded facets need the check of their
// vertices.
Result<> ReadRecords(const StlSource& source, std::uint32_t count, FacetTable& fresh, bool& hugeVertex) {
  const int total = static_cast<int>(count);
  tbb::enumerable_thread_specific<std::vector<unsigned char>> buffers(static_cast<std::size_t>(kChunkBytes));
  auto readChunks = [&](const tbb::blocked_range<int>& chunks, ChunksRead found) {
    std::vector<unsigned char>& buffer = buffers.local();
    for (int chunk = chunks.begin(); chunk < chunks.end(); ++chunk) {
      const int first = 1 + chunk * kChunkRecords, records = std::min(kChunkRecords, total - first + 1);
      const std::int64_t wanted = std::int64_t{records} * kStlRecordSize;
      const std::int64_t got =
          source.ReadAt(kPrefixSize + (first - 1) * std::int64_t{kStlRecordSize}, buffer.data(), wanted);
      if (got < wanted) return found + ChunksRead{false, chunk, got, errno};
      found.hugeVertex |= DecodeRecords(buffer.data(), records, fresh, first);
    }
    return found;
  };
  const int chunks = (total + kChunkRecords - 1) / kChunkRecords;
  const ChunksRead read =
      tbb::parallel_reduce(tbb::blocked_range<int>(0, chunks, 1), ChunksRead{}, readChunks, std::plus<>());
  hugeVertex = read.hugeVertex;
  if (read.shortChunk == std::numeric_limits<int>::max()) return Done{};
  const std::int64_t offset = kPrefixSize + std::int64_t{read.shortChunk} * kChunkBytes;
  if (read.got < 0) return ReadFailure(offset, read.error);
  return UnbackedCount(count, offset + read.got);
}

// The table for a model of `facets` facets could not be had.
Refusal MemoryRefusal(std::int64_t facets) {
  const std::string megabytes =
      std::to_string((facets + 1) * 12 * static_cast<std::int64_t>(sizeof(float)) / 1000000 + 1);
  return {"не хватает памяти: таблице граней этой модели нужно " + megabytes + " МБ",
          "not enough memory: the facet table of this model takes " + megabytes + " MB"};
}

// The result of a load: the commit's refusal, or what the window shows.
StlReadResult LoadResult(const Result<>& commit, std::string header, std::string statusText) {
  if (!commit.Ok()) return commit.Why();
  return StlFileFacts{std::move(header), std::move(statusText)};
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
  if (fresh == nullptr) return MemoryRefusal(room);
  TextStlParser parser(*fresh);
  std::array<unsigned char, 65536> chunk;
  std::int64_t offset = static_cast<std::int64_t>(head.size());
  bool going = parser.Feed(head);
  while (going && offset < fileSize) {
    std::int64_t got = source.ReadUpTo(chunk.data(), std::min<std::int64_t>(chunk.size(), fileSize - offset));
    if (got < 0) return ReadFailure(offset, errno);
    if (got == 0) break;
    offset += got;
    going = parser.Feed(
        std::string_view(reinterpret_cast<const char*>(chunk.data()), static_cast<std::size_t>(got)));
  }
  const Result<TextStlFacts> parsed = parser.Finish();
  if (!parsed.Ok()) return parsed.Why();
  return LoadResult(CommitFreshFacets(ws, *fresh, parsed.Value().facetCount), {},
                    NameText(parsed.Value().solidName));
}

// A binary file: its header and count in `prefix` (prefixRead bytes of it
// read), the records next in `source`.
StlReadResult ReadBinaryForm(Workspace& ws, StlSource& source, const unsigned char* prefix,
                             std::int64_t prefixRead, std::int64_t fileSize) {
  if (prefixRead == 0) return Refusal{"файл пуст", "the file is empty"};
  if (prefixRead < kPrefixSize) {
    return Refusal{"файл слишком короткий для STL: в нём " + Counted(prefixRead, kBytesRu) +
                       ", а заголовок и число граней занимают 84 байта",
                   "too short for an STL file: " + Counted(prefixRead, kBytesEn) +
                       ", where the header and the facet count alone take 84"};
  }
  const std::uint32_t count = DecodeCount(prefix + kHeaderSize);
  if (count > static_cast<std::uint32_t>(kMaxFacets)) {
    const std::string given = std::to_string(count), most = std::to_string(kMaxFacets);
    return Refusal{"слишком много граней: в файле записано " + given + ", а модель может иметь не больше " +
                       most + "\nчисло граней — байты 80-83 файла",
                   "too many facets: the file gives " + given + ", a model may have at most " + most +
                       "\nthe facet count is bytes 80-83 of the file"};
  }
  // A count the size does not back is refused before any room is taken for it.
  if (fileSize < kPrefixSize + static_cast<std::int64_t>(count) * kStlRecordSize) {
    return UnbackedCount(count, fileSize);
  }
  FacetTable* fresh = ws.FreshFacets(static_cast<int>(count));
  if (fresh == nullptr) return MemoryRefusal(count);
  bool hugeVertex = false;
  const Result<> records = ReadRecords(source, count, *fresh, hugeVertex);
  if (!records.Ok()) return records.Why();
  Result<> commit = Done{};
  if (hugeVertex) {
    commit = CommitFreshFacets(ws, *fresh, static_cast<int>(count));
  } else {
    ws.TakeFreshFacets(static_cast<int>(count));
  }
  std::string header(reinterpret_cast<const char*>(prefix), kHeaderSize);
  std::string statusText = HeaderText(header);
  return LoadResult(commit, std::move(header), std::move(statusText));
}

// A model of `size` bytes from `source`, read from its first byte: the form
// told from the head, then the records or the text, all checked before the
// table changes.
StlReadResult ReadModel(Workspace& ws, StlSource& source, std::int64_t size) {
  unsigned char prefix[kPrefixSize];
  std::int64_t prefixRead = source.ReadUpTo(prefix, kPrefixSize);
  if (prefixRead < 0) return ReadFailure(0, errno);
  const std::string_view head(reinterpret_cast<const char*>(prefix), static_cast<std::size_t>(prefixRead));
  const std::uint64_t fileSize = static_cast<std::uint64_t>(size);
  if (DetectStlForm(fileSize, head) == StlForm::Text) {
    StlReadResult text = ReadTextForm(ws, source, head, size);
    // Binary files with a "solid" header and bytes after their records are
    // common; a true text file fails the count's size test. A head with a
    // NUL byte is no text at all: such a file cut short is refused as the
    // binary file it is, never for its text.
    const bool binary = HoldsBinaryCount(fileSize, head) || head.find('\0') != std::string_view::npos;
    if (text.Ok() || !binary) return text;
  }
  return ReadBinaryForm(ws, source, prefix, prefixRead, size);
}

// Opens the file at path and reads it.
StlReadResult OpenAndRead(Workspace& ws, const std::string& path) {
  // Non-blocking open, so that a FIFO without a writer is refused below instead
  // of holding the window.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.fd() < 0) return OpenFailure(errno);
  struct stat info {};
  if (::fstat(file.fd(), &info) != 0) return OpenFailure(errno);
  if (S_ISDIR(info.st_mode)) return OpenFailure(EISDIR);
  if (!S_ISREG(info.st_mode)) {
    return Refusal{"не обычный файл (устройство, канал или сокет), такой файл не читается",
                   "not a regular file (a device, a pipe or a socket), which cannot be read"};
  }
  StlSource source = StlSource::FromFile(file.fd());
  return ReadModel(ws, source, info.st_size);
}

// A model taken is looked over for its shells before anything fits it, so
// that their facts are in the file's units.
StlReadResult WithShells(Workspace& ws, StlReadResult read) {
  if (read.Ok()) FindShells(ws);
  return read;
}

StlReadResult Named(const std::string& name, StlReadResult read) {
  if (read.Ok()) return read;
  return OfFile(name, read.Why());
}

}  // namespace

StlReadResult ReadStl(Workspace& ws, const std::string& path) {
  return Named(path, WithShells(ws, OpenAndRead(ws, path)));
}

StlReadResult ReadStlBytes(Workspace& ws, std::span<const std::byte> bytes, const std::string& name) {
  StlSource source = StlSource::FromMemory(bytes);
  return Named(name, WithShells(ws, ReadModel(ws, source, static_cast<std::int64_t>(bytes.size()))));
}

}  // namespace stlprep
