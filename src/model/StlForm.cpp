// The form of an STL file: binary when its size matches its count, text when
// it opens with "solid", binary again for the binary reader's refusals and for
// a "solid" file that fails as text but holds its count's records.
#include "model/StlForm.h"

#include "model/Workspace.h"

namespace stlprep {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The little-endian facet count of the binary form, assembled by arithmetic.
std::uint64_t BinaryCount(std::string_view head) {
  std::uint64_t count = 0;
  for (std::size_t i = kStlFormHeadBytes; i > kStlFormHeadBytes - 4; --i) {
    count = count * 256 + static_cast<unsigned char>(head[i - 1]);
  }
  return count;
}

bool OpensWithSolid(std::string_view head) {
  std::size_t start = 0;
  while (start < head.size() && IsBlank(head[start])) ++start;
  constexpr std::string_view kSolid = "solid";
  if (head.size() - start < kSolid.size()) return false;
  for (std::size_t i = 0; i < kSolid.size(); ++i) {
    if (LowerAscii(head[start + i]) != kSolid[i]) return false;
  }
  return true;
}

}  // namespace

StlForm DetectStlForm(std::uint64_t fileSize, std::string_view head) {
  if (head.size() >= kStlFormHeadBytes &&
      fileSize == kStlFormHeadBytes + kStlRecordSize * BinaryCount(head)) {
    return StlForm::Binary;
  }
  return OpensWithSolid(head) ? StlForm::Text : StlForm::Binary;
}

bool HoldsBinaryCount(std::uint64_t fileSize, std::string_view head) {
  return head.size() >= kStlFormHeadBytes &&
         fileSize >= kStlFormHeadBytes + kStlRecordSize * BinaryCount(head);
}

}  // namespace stlprep
