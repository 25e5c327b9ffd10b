// The reference cutter: each layer cut, filled and cleaned by the reference
// procedures in the workspace's grids, one after the other.
#pragma once

// Every faster path of the build beside the reference it equals, bit for bit
// and pixel for pixel, when its precondition holds, and the tests that hold it
// to the reference. The float-critical arithmetic of each pair is written
// twice on purpose, each copy marked as the other's twin, so that the
// reference stays independent of what it checks.
//
//   fast                         equals                         when                    proved by
//   BuildLayerFast               BuildLayerReference, then      always                  FastLayer.EqualsThe-
//     (FastLayer.h)                CopyFillGridTo                                         Reference*
//   LayerSource::CandidatesOf,   Layerize's MeetsPlane          the facet table stays   LayerSource.*
//     RangeOf (LayerSource.h)                                     as it is while used
//   AddFacetMarks, CrossingOf    Layerize's MarkFacet,          always                  FastLayer.*,
//     (FastLayer.cpp)              Crossing                                               CornerOrder.*
//   CrossingMarks::AddSegment    Lin, the marks summed in       marks kept to the       CrossingMarks.*
//     (CrossingMarks.h)            CrossGrid                      layer's columns, rows
//   FillRow (FastLayer.cpp)      FillLayer's two passes         a row's marks in row,   FastLayer.EqualsThe-
//                                                                 column, Lin order       Reference*
//   CleanRows (FastLayer.cpp)    CleanLayer                     always                  FastLayer.EqualsThe-
//                                                                                         Reference*
//   DrawLayerViewsFast           DrawLayerViews                 extents whole, below    FastLayer.EqualsThe-
//     (LayerViewsFast.h)                                          2^21; GridPoints as     Reference*,
//                                                                 its PSets               FastBuildRun.*
//   ViewDrafts                   DrawLayerViewsFast in          pixel surfaces          FastBuildRun.*
//     (LayerViewsSink.h)           layer order
//   RunLayerPipeline             CutReferenceLayers             always                  FastBuildRun.*
//     (LayerPipeline.h)
//   the runs BuildLayerFast      LayerRuns read from            always                  FastLayer.EqualsThe-
//     lists (BitLayer::ListRuns)   CopyFillGridTo's cells                                 Reference*
//   DrawLayerViewGrid,           PSet of each point in row      always                  GridRaster.*
//     DrawPileGrid                 and column order
//     (LayerViewRaster.h,          (DrawingSurface's defaults)
//     PileRaster.h)
//   DrawPointRuns                PSet of each run's points      always                  PointRunRaster.*
//     (PointRunRaster.h)           in order

namespace stlprep {

class LayerSinks;
class Workspace;

// Layerize, FillLayer and CleanLayer of layer layerZ, with ws.LayerZ set to
// it: the layer's cells are left in FillGrid. What every fast cut is held to,
// for the build and for tests and benchmarks that compare a faster path.
void BuildLayerReference(Workspace& ws, int layerZ);

// Sizes CrossGrid and FillGrid to the build (BuildGridCells), builds layers
// 1..lastLayer with BuildLayerReference and hands each to the sinks while
// FillGrid still holds it: LayerCut, then LayerInOrder, in space 0, copied
// out of FillGrid when a sink ReadsCells. Returns the last layer handed on
// in order, 0 when none.
int CutReferenceLayers(Workspace& ws, int lastLayer, LayerSinks& sinks);

}  // namespace stlprep
