// Reading the steps file: its bytes with a bound, then the steps' own reader.
#include "cli/StepsFile.h"

#include <cerrno>
#include <fstream>
#include <iterator>

#include "model/SystemError.h"
#include "output/StepsJson.h"

namespace stlprep {
namespace {

// A summary of 2000 layers takes well under a megabyte.
constexpr std::streamsize kMaxStepsFileBytes = 64 << 20;

}  // namespace

Result<ModelSteps> ReadStepsFile(const std::string& path) {
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) return OfFile(path, SystemReason(errno, FileAccess::Read));
  std::string text(static_cast<std::size_t>(kMaxStepsFileBytes) + 1, '\0');
  file.read(text.data(), kMaxStepsFileBytes + 1);
  if (file.bad()) return OfFile(path, SystemReason(errno, FileAccess::Read));
  text.resize(static_cast<std::size_t>(file.gcount()));
  if (file.gcount() > kMaxStepsFileBytes) {
    return OfFile(path, Refusal{"файл шагов больше 64 МиБ", "the steps file is larger than 64 MiB"});
  }
  const Result<ModelSteps> steps = ReadSteps(text);
  if (!steps.Ok()) return OfFile(path, steps.Why());
  return steps;
}

}  // namespace stlprep
