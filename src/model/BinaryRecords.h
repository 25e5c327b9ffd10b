// The facet records of a binary STL file decoded into a facet table: each real
// from its four little-endian bytes by arithmetic, a missing normal mended.
#pragma once

#include "model/FacetTable.h"

namespace stlprep {

// Decodes `records` records of 50 bytes from `bytes` into facets
// firstFacet..firstFacet+records-1 of `table`, each normal stored by
// StoreNormal; the two attribute bytes of each record are skipped. Returns
// whether a vertex coordinate has a magnitude of 2^127 or more, is infinite or
// is not-a-number: only then can the decoded facets fail the check of their
// vertices (CommitFreshFacets), since without one every extent is at most
// 2^128 - 2^104, the largest float.
bool DecodeRecords(const unsigned char* bytes, int records, FacetTable& table, int firstFacet);

}  // namespace stlprep
