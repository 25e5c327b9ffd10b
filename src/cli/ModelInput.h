// Where the tool's model comes from: a file by its path, or standard input
// ("-") read whole into memory first and then read like a file of its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/StlReader.h"

namespace stlprep {

class Workspace;

// The path that stands for standard input.
constexpr const char* kStandardInputPath = "-";

struct StreamRead {
  std::vector<std::byte> bytes;
  bool tooLarge = false;     // there was more than `limit`: the bytes hold limit + 1
  bool interrupted = false;  // a signal came while waiting for the stream
  int error = 0;             // the errno value of a read failure, else 0
};

// Reads `descriptor` to its end, never more than limit + 1 bytes. A closed
// descriptor reads as an empty stream.
StreamRead ReadWholeStream(int descriptor, std::uint64_t limit);

// Reads the model at `path` into ws, or from `input` when the path is "-":
// the same form detection, checks and messages either way, and a stream of
// more than kMaxStlBytes refused with no more than kMaxStlBytes + 1 read.
// Every refusal names the model as ModelName does.
StlReadResult LoadModel(Workspace& ws, const std::string& path, int input);

// How messages name the model: its path, or "standard input".
std::string ModelName(const std::string& path);

}  // namespace stlprep
