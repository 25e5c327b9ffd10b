// The deflate block of a layer image: a fixed dynamic code laid out for runs
// of 0 and 255 (its header written once per stream), copies of distance one,
// and the Adler-32 check worked out a run at a time instead of a byte at a time.
#include "output/RunDeflate.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <vector>

namespace stlprep {
namespace {

constexpr std::uint32_t kAdlerModulus = 65521;
constexpr int kLiteralLengthCodes = 286;  // literals 0..255, end of block 256, lengths 257..285
constexpr int kEndOfBlock = 256;
constexpr int kLongestCopy = 258;
constexpr int kShortestCopy = 3;

// Length codes 257..285: the shortest copy each stands for and its extra bits.
constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// The code: a copy of 258 bytes takes 1 bit, the literals 0 and 255 take 3,
// the end of block and copies of 3 and 4 bytes 6, the other copy lengths 7;
// the two distance codes (only distance 1 is used) 1 bit each. Every code is
// complete, as inflaters require.
std::vector<int> LiteralLengthCodeLengths() {
  std::vector<int> lengths(kLiteralLengthCodes, 0);
  lengths[0] = lengths[255] = 3;
  for (int code = kEndOfBlock; code < kLiteralLengthCodes - 1; ++code) lengths[code] = code <= 258 ? 6 : 7;
  lengths[kLiteralLengthCodes - 1] = 1;
  return lengths;
}
constexpr std::array<int, 2> kDistanceCodeLengths = {1, 1};

// The code lengths themselves go through the code-length code, whose own
// lengths are sent in this order.
constexpr std::array<int, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                  11, 4,  12, 3, 13, 2, 14, 1, 15};
constexpr int kRepeatZeros = 18;  // 11..138 zero lengths, 7 extra bits
constexpr int kFewestRepeatedZeros = 11;
constexpr int kMostRepeatedZeros = 138;
// Lengths for the symbols the lengths above need: 1, 3, 6, 7 and runs of zeros.
std::array<int, 19> CodeLengthCodeLengths() {
  std::array<int, 19> lengths{};
  lengths[7] = 1;
  lengths[6] = 2;
  lengths[1] = 3;
  lengths[3] = 4;
  lengths[kRepeatZeros] = 4;
  return lengths;
}

struct Code {
  std::uint32_t bits;  // bit-reversed, as deflate sends Huffman codes first bit first
  int count;
};

std::uint32_t Reversed(std::uint32_t code, int count) {
  std::uint32_t reversed = 0;
  for (int i = 0; i < count; ++i) reversed |= ((code >> i) & 1u) << (count - 1 - i);
  return reversed;
}

// The canonical Huffman code of RFC 1951 for these lengths.
template <class Lengths>
std::vector<Code> CanonicalCodes(const Lengths& lengths) {
  constexpr int kLongest = 15;
  std::array<std::uint32_t, kLongest + 2> countOfLength{};
  for (int length : lengths) ++countOfLength[static_cast<std::size_t>(length)];
  countOfLength[0] = 0;
  std::array<std::uint32_t, kLongest + 2> next{};
  for (int length = 1; length <= kLongest; ++length) {
    next[static_cast<std::size_t>(length)] =
        (next[static_cast<std::size_t>(length - 1)] + countOfLength[static_cast<std::size_t>(length - 1)])
        << 1;
  }
  std::vector<Code> codes;
  for (int length : lengths) {
    const std::uint32_t code = length == 0 ? 0 : next[static_cast<std::size_t>(length)]++;
    codes.push_back({Reversed(code, length), length});
  }
  return codes;
}

// A copy of `length` bytes at distance 1 as one string of bits: the length
// code, its extra bits, the distance code.
struct CopyTable {
  CopyTable() {
    const std::vector<Code> literalLength = CanonicalCodes(LiteralLengthCodeLengths());
    const Code distanceOne = CanonicalCodes(kDistanceCodeLengths)[0];
    for (int length = kShortestCopy; length <= kLongestCopy; ++length) {
      std::size_t index = 0;
      while (index + 1 < kLengthBase.size() && kLengthBase[index + 1] <= length) ++index;
      if (length == kLongestCopy) index = kLengthBase.size() - 1;
      const Code& code = literalLength[static_cast<std::size_t>(kEndOfBlock + 1) + index];
      const int extra = kLengthExtraBits[index];
      std::uint64_t bits = code.bits;
      bits |= static_cast<std::uint64_t>(length - kLengthBase[index]) << code.count;
      bits |= static_cast<std::uint64_t>(distanceOne.bits) << (code.count + extra);
      copies[static_cast<std::size_t>(length)] = {static_cast<std::uint32_t>(bits),
                                                  code.count + extra + distanceOne.count};
    }
    zero = literalLength[0];
    full = literalLength[255];
    endOfBlock = literalLength[kEndOfBlock];
    const Code& longest = copies[kLongestCopy];
    copiesPerBatch = kBatchBits / longest.count;
    batches.resize(static_cast<std::size_t>(copiesPerBatch) + 1);
    for (int count = 1; count <= copiesPerBatch; ++count) {
      Code& batch = batches[static_cast<std::size_t>(count)];
      batch = {
          batches[static_cast<std::size_t>(count) - 1].bits | longest.bits << ((count - 1) * longest.count),
          count * longest.count};
    }
  }
  // Up to copiesPerBatch longest copies in a row as one string of bits: a
  // long run of one value, as a mostly empty image's rows, costs a PutBits
  // per few kilobytes instead of one per 258 bytes.
  static constexpr int kBatchBits = 32;
  std::array<Code, kLongestCopy + 1> copies{};
  Code zero{}, full{}, endOfBlock{};
  std::vector<Code> batches;  // batches[n]: n longest copies
  int copiesPerBatch = 0;
};

const CopyTable& Copies() {
  static const CopyTable table;
  return table;
}

}  // namespace

RunDeflate::RunDeflate(std::string& out) : out_(out) {
  out_.push_back(static_cast<char>(0x78));  // deflate with a 32 KiB window
  out_.push_back(static_cast<char>(0x01));  // the fastest level; the two bytes a multiple of 31
  PutBits(1, 1);                            // the final block
  PutBits(2, 2);                            // with a code of its own
  PutBits(kLiteralLengthCodes - 257, 5);
  PutBits(kDistanceCodeLengths.size() - 1, 5);
  const std::array<int, 19> codeLengthLengths = CodeLengthCodeLengths();
  int sent = static_cast<int>(kCodeLengthOrder.size());
  while (codeLengthLengths[static_cast<std::size_t>(kCodeLengthOrder[static_cast<std::size_t>(sent - 1)])] ==
         0)
    --sent;
  PutBits(static_cast<std::uint64_t>(sent - 4), 4);
  for (int i = 0; i < sent; ++i)
    PutBits(static_cast<std::uint64_t>(
                codeLengthLengths[static_cast<std::size_t>(kCodeLengthOrder[static_cast<std::size_t>(i)])]),
            3);

  const std::vector<Code> codeLengthCode = CanonicalCodes(codeLengthLengths);
  std::vector<int> lengths = LiteralLengthCodeLengths();
  lengths.insert(lengths.end(), kDistanceCodeLengths.begin(), kDistanceCodeLengths.end());
  for (std::size_t i = 0; i < lengths.size();) {
    std::size_t zeros = 0;
    while (i + zeros < lengths.size() && lengths[i + zeros] == 0 && zeros < kMostRepeatedZeros) ++zeros;
    if (zeros >= kFewestRepeatedZeros) {
      const Code& repeat = codeLengthCode[kRepeatZeros];
      PutBits(repeat.bits, repeat.count);
      PutBits(zeros - kFewestRepeatedZeros, 7);
      i += zeros;
      continue;
    }
    const Code& length = codeLengthCode[static_cast<std::size_t>(lengths[i])];
    assert(length.count > 0);
    PutBits(length.bits, length.count);
    ++i;
  }
}

void RunDeflate::Add(std::uint8_t value, std::size_t length) {
  assert(value == 0 || value == 255);
  if (length == 0) return;
  if (runLength_ > 0 && value != runValue_) EmitRun();
  runValue_ = value;
  runLength_ += length;
}

void RunDeflate::Finish() {
  if (runLength_ > 0) EmitRun();
  const Code& end = Copies().endOfBlock;
  PutBits(end.bits, end.count);
  if (pendingCount_ % 8 != 0) PutBits(0, 8 - pendingCount_ % 8);
  while (pendingCount_ > 0) {
    out_.push_back(static_cast<char>(pendingBits_ & 0xFF));
    pendingBits_ >>= 8;
    pendingCount_ -= 8;
  }
  const std::uint32_t check = checkSumOfSums_ << 16 | checkSum_;
  for (int shift = 24; shift >= 0; shift -= 8) out_.push_back(static_cast<char>((check >> shift) & 0xFF));
}

// The run's first byte as a literal, the rest as copies of the byte before;
// the check takes the whole run at once, however many Adds made it.
void RunDeflate::EmitRun() {
  AddToCheck(runValue_, runLength_);
  const CopyTable& table = Copies();
  const Code& literal = runValue_ == 0 ? table.zero : table.full;
  PutBits(literal.bits, literal.count);
  std::size_t left = runLength_ - 1;
  for (std::size_t longest = left / kLongestCopy; longest > 0;) {
    const std::size_t batch = std::min(longest, static_cast<std::size_t>(table.copiesPerBatch));
    PutBits(table.batches[batch].bits, table.batches[batch].count);
    longest -= batch;
  }
  left %= kLongestCopy;
  if (left >= kShortestCopy) {
    PutBits(table.copies[left].bits, table.copies[left].count);
  } else {
    for (; left > 0; --left) PutBits(literal.bits, literal.count);
  }
  runLength_ = 0;
}

void RunDeflate::PutBits(std::uint64_t bits, int count) {
  pendingBits_ |= bits << pendingCount_;
  pendingCount_ += count;
  while (pendingCount_ >= 32) {
    const char bytes[4] = {
        static_cast<char>(pendingBits_ & 0xFF), static_cast<char>((pendingBits_ >> 8) & 0xFF),
        static_cast<char>((pendingBits_ >> 16) & 0xFF), static_cast<char>((pendingBits_ >> 24) & 0xFF)};
    out_.append(bytes, sizeof bytes);
    pendingBits_ >>= 32;
    pendingCount_ -= 32;
  }
}

// A run of n bytes v raises the sum by n v, and the sum of sums by n times the
// sum before it plus v n (n + 1) / 2; both modulo 65521.
void RunDeflate::AddToCheck(std::uint8_t value, std::size_t length) {
  const std::uint64_t n = length % (2 * kAdlerModulus);
  const std::uint64_t triangle = (n * (n + 1) / 2) % kAdlerModulus;
  checkSumOfSums_ = static_cast<std::uint32_t>(
      (checkSumOfSums_ + (length % kAdlerModulus) * checkSum_ + value * triangle) % kAdlerModulus);
  checkSum_ = static_cast<std::uint32_t>((checkSum_ + (length % kAdlerModulus) * value) % kAdlerModulus);
}

}  // namespace stlprep
