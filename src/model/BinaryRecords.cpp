// Decoding binary STL records: reals by table-driven arithmetic that does not
// depend on the machine's byte order, and the test for vertices that need the check.
#include "model/BinaryRecords.h"

#include <array>
#include <cstdint>
#include <limits>

#include "model/FacetStore.h"
#include "model/Workspace.h"

namespace stlprep {
namespace {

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

// The normal and the three vertices of one record into their slots of the
// table, its attribute, the last two bytes, skipped. Unrolled and inline:
// twelve independent decodings that the processor overlaps.
inline void DecodeRecord(const unsigned char* record, std::array<float, 3>& normal, float* vertices) {
#pragma GCC unroll 3
  for (int axis = 0; axis < 3; ++axis) {
    normal[axis] = DecodeReal(record + 4 * axis);
#pragma GCC unroll 3
    for (int vertex = 0; vertex < 3; ++vertex) {
      vertices[3 * vertex + axis] = DecodeReal(record + 12 + 12 * vertex + 4 * axis);
    }
  }
}

// Whether a vertex coordinate of the records has the exponent field 254 or
// 255. Read from the raw bytes: the field's top seven bits are the low seven
// bits of a real's last byte, and adding 1 to those seven bits carries into
// bit 7 only when all are set.
bool HasHugeVertex(const unsigned char* bytes, int records) {
  unsigned carries = 0;
  for (int index = 0; index < records; ++index) {
    const unsigned char* lastBytes = bytes + static_cast<std::size_t>(index) * kStlRecordSize + 12 + 3;
#pragma GCC unroll 9
    for (int real = 0; real < 9; ++real) carries |= (lastBytes[4 * real] & 0x7Fu) + 1;
  }
  return (carries & 0x80u) != 0;
}

}  // namespace

bool DecodeRecords(const unsigned char* bytes, int records, FacetTable& table, int firstFacet) {
  for (int index = 0; index < records; ++index) {
    const int facet = firstFacet + index;
    std::array<float, 3> normal;
    DecodeRecord(bytes + static_cast<std::size_t>(index) * kStlRecordSize, normal, table.Vertices(facet));
    StoreNormal(table, facet, normal);
  }
  return HasHugeVertex(bytes, records);
}

}  // namespace stlprep
