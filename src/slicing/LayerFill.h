// Layer fill and cleanup: the crossing marks of a layer turned into its
// bitmap of filled cells in FillGrid, over the model's extent only.
#pragma once

namespace stlprep {

class Workspace;

// Writes FillGrid for columns 0..MaxX and rows 0..MaxY (within the grid): a
// cell is filled where a left-to-right and a right-to-left pass over its row
// both find it inside a run from an entry (negative mark) to an exit
// (positive mark), both end cells included.
void FillLayer(Workspace& ws);

// In rows 1..MaxY - 1, gives a cell the value of its upper and lower
// neighbours wherever those agree, row by row in place: one-row gaps close
// and one-row specks vanish. Rows 0 and MaxY are left as they are.
void CleanLayer(Workspace& ws);

}  // namespace stlprep
