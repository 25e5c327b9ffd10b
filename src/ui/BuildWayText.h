// The words that say how the layers were built: fitted to R cells, or at
// true size on a machine's display with its pixel, layer and the part's size.
#pragma once

#include <QString>

namespace stlprep {

struct SliceSummary;

QString BuildWayText(const SliceSummary& summary);

}  // namespace stlprep
