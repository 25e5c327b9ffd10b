// Zip archives larger than the bytes the writer keeps in memory: read back
// entry for entry, whichever entries lie across the points where kept bytes
// go to the file; a disk that fills, early or late, leaves no file; and so
// does a libzip that cannot be loaded.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "output/FolderListing.h"
#include "output/LibZip.h"
#include "output/ZipArchive.h"
#include "output/ZipEntries.h"
#include "support/FullDisk.h"
#include "support/OneLanguage.h"

namespace stlprep {
namespace {

using support::FileNames;
using support::FreshFolder;

// Bytes that differ from entry to entry and along each, so that an entry
// written at the wrong place or a header not finished shows.
std::string EntryBytes(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  std::uint32_t state = seed * 2654435761u + 1;
  for (char& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

struct Entry {
  std::string name;
  std::string bytes;
  ZipArchive::Packing packing;
};

// Entries of 1.5 MB and a few bytes, stored and deflated, about 12 MB in all.
std::vector<Entry> ManyMegabytes() {
  std::vector<Entry> entries;
  for (std::uint32_t i = 0; i < 8; ++i) {
    const bool small = i % 3 == 2;
    entries.push_back({"layer" + std::to_string(i) + ".png", EntryBytes(small ? 7 : 1536 * 1024 + i, i),
                       i == 5 ? ZipArchive::Packing::Deflated : ZipArchive::Packing::Stored});
  }
  entries.push_back({"summary.json", std::string(100000, 'x'), ZipArchive::Packing::Deflated});
  return entries;
}

TEST(ZipArchive, AnArchiveOfManyMegabytesReadsBackEntryForEntry) {
  const std::string path = FreshFolder("zip-large") + "/job.zip";
  const std::vector<Entry> entries = ManyMegabytes();
  {
    ZipArchive archive(path);
    for (const Entry& entry : entries) ASSERT_TRUE(archive.Add(entry.name, entry.bytes, entry.packing).Ok());
    ASSERT_TRUE(archive.Commit().Ok());
  }
  const support::ZipRead read = support::ReadZip(path);
  ASSERT_TRUE(read.ok) << read.message;
  ASSERT_EQ(read.entries.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].name);
    EXPECT_EQ(read.entries[i].name, entries[i].name);
    EXPECT_EQ(read.entries[i].stored, entries[i].packing == ZipArchive::Packing::Stored);
    EXPECT_TRUE(read.entries[i].bytes == entries[i].bytes);
  }
}

TEST(ZipArchive, AFullDiskLeavesNoFileAndSaysWhy) {
  struct Case {
    const char* name;
    std::vector<Entry> entries;
  };
  const Case cases[] = {
      {"all kept in memory until the end", {{"a.txt", "a few bytes", ZipArchive::Packing::Stored}}},
      {"written out on the way", ManyMegabytes()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = FreshFolder("zip-full");
    const std::string path = folder + "/job.zip";
    ZipArchive archive(path);
    for (const Entry& entry : c.entries)
      ASSERT_TRUE(archive.Add(entry.name, entry.bytes, entry.packing).Ok());
    std::optional<Result<>> committed;
    {
      support::FullDisk full;
      committed = archive.Commit();
    }
    ASSERT_FALSE(committed->Ok());
    EXPECT_EQ(committed->Why().english.rfind(path + ": cannot write the file: ", 0), 0u)
        << committed->Why().english;
    EXPECT_TRUE(FileNames(folder).empty());
  }
}

// The archive hears of the failed loading from the start; every later step
// repeats it, and no file, not even a temporary, is ever made.
TEST(ZipArchive, ALibZipThatCannotBeLoadedRefusesTheArchiveAndMakesNothing) {
  struct Case {
    const char* name;
    std::string library;
  };
  const Case cases[] = {
      {"no such file", FreshFolder("zip-no-library") + "/libzip.so.4"},
      {"a library without libzip's functions", STLPREP_TEST_NOT_LIBZIP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = FreshFolder("zip-not-loaded");
    const std::string path = folder + "/job.zip";
    ZipArchive archive(path, LoadLibZip(c.library));
    EXPECT_FALSE(archive.Ready().Ok());
    EXPECT_FALSE(archive.Add("a.txt", "a few bytes", ZipArchive::Packing::Stored).Ok());
    const Result<> committed = archive.Commit();
    ASSERT_FALSE(committed.Ok());
    const Refusal& why = committed.Why();
    EXPECT_EQ(why.english.rfind(path + ": cannot write the archive: the archive library " + c.library, 0), 0u)
        << why.english;
    EXPECT_EQ(why.russian.rfind("«" + path + "»: не удалось записать архив", 0), 0u) << why.russian;
    EXPECT_NE(why.russian.find("«" + c.library + "»"), std::string::npos) << why.russian;
    EXPECT_EQ(support::EnglishWordIn(why.russian), "") << why.russian;
    EXPECT_TRUE(support::IsAscii(why.english)) << why.english;
    EXPECT_TRUE(FileNames(folder).empty());
  }
}

}  // namespace
}  // namespace stlprep
