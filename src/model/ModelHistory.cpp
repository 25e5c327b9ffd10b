// The history's copy of the table holds facets 1..count, vertices and normals,
// as the reader left them; putting it back goes through the workspace's fresh
// table, as a load does, so the model's own table is never half written.
#include "model/ModelHistory.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cstddef>

#include "model/Workspace.h"

namespace stlprep {
namespace {

// Facets a task copies: large enough that a task is worth starting.
constexpr int kFacetsPerTask = 1 << 16;

// On every core: one core cannot move the table as fast as memory can.
void CopyFacets(const float* vertices, const float* normals, int count, FacetTable& into) {
  tbb::parallel_for(tbb::blocked_range<int>(0, count, kFacetsPerTask),
                    [&](const tbb::blocked_range<int>& part) {
                      const auto first = static_cast<std::size_t>(part.begin());
                      const auto facets = static_cast<std::size_t>(part.end() - part.begin());
                      std::copy_n(vertices + first * 9, facets * 9, into.Vertices(1) + first * 9);
                      std::copy_n(normals + first * 3, facets * 3, into.Normal(1) + first * 3);
                    });
}

}  // namespace

void ModelHistory::Loaded(const Workspace& ws) {
  steps_.clear();
  undone_.clear();
  loadedCount_ = ws.FacetCount;
  kept_ = loaded_.Reserve(std::max(loadedCount_, 1));
  if (kept_) CopyFacets(ws.FacetVertices(1), ws.FacetNormals(1), loadedCount_, loaded_);
  loadedCellMm_[0] = ws.CellMmX;
  loadedCellMm_[1] = ws.CellMmY;
  loadedCellMm_[2] = ws.CellMmZ;
  AddLoadFit(steps_, ws.ResX);
}

void ModelHistory::Transformed(Transform transform) {
  if (steps_.empty()) return;  // no model was loaded
  AddTransform(steps_, transform, ResolutionAfter(steps_));
  undone_.clear();
}

void ModelHistory::ResolutionSet(const std::string& resolution) {
  if (!steps_.empty()) AddResolution(steps_, resolution);
}

bool ModelHistory::CanUndo() const {
  return kept_ && std::any_of(steps_.begin(), steps_.end(),
                              [](const ModelStep& step) { return step.kind == StepKind::Transform; });
}

std::optional<Transform> ModelHistory::Undo(Workspace& ws) {
  if (!CanUndo()) return std::nullopt;
  FacetTable* table = ws.FreshFacets(loadedCount_);
  if (table == nullptr) return std::nullopt;
  CopyFacets(loaded_.Vertices(1), loaded_.Normal(1), loadedCount_, *table);
  ws.TakeFreshFacets(loadedCount_);
  ws.CellMmX = loadedCellMm_[0];
  ws.CellMmY = loadedCellMm_[1];
  ws.CellMmZ = loadedCellMm_[2];
  ws.Shells.TableAsLoaded();
  const std::optional<Transform> transform = TakeBackLastTransform(steps_);
  undone_.push_back(*transform);
  return transform;
}

std::optional<Transform> ModelHistory::Redo() {
  if (undone_.empty()) return std::nullopt;
  const Transform transform = undone_.back();
  undone_.pop_back();
  AddTransform(steps_, transform, ResolutionAfter(steps_));
  return transform;
}

}  // namespace stlprep
