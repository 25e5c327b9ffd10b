// What undo and redo need of a session: the facet table as it was read, the
// steps made since, and the mirrors and turns taken back. A step is taken
// back by putting the table as read back and replaying the steps that remain,
// so the table is bit for bit the one those steps give when done by hand.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/FacetTable.h"
#include "model/ModelSteps.h"

namespace stlprep {

class Workspace;

class ModelHistory {
 public:
  // A model was just read into ws, not fitted yet: keeps its table and starts
  // the steps afresh with the load's fit at the resolution in force, ws's. Without the
  // memory for the copy the steps are still noted, but none can be taken back.
  void Loaded(const Workspace& ws);
  // A mirror or turn done by hand at the resolution in force; what was taken
  // back cannot be done again after it.
  void Transformed(Transform transform);
  // A resolution set ("ОК"), in force from now on.
  void ResolutionSet(const std::string& resolution);

  bool CanUndo() const;
  bool CanRedo() const { return !undone_.empty(); }

  // Takes back the last mirror or turn: puts the table as read back into ws,
  // for the caller to replay Steps() on it. None, and nothing changed, when
  // there is nothing to take back or no memory for the table.
  std::optional<Transform> Undo(Workspace& ws);
  // The mirror or turn last taken back, noted as done again at the resolution
  // in force, for the caller to do on the table as it is; none when there is
  // none.
  std::optional<Transform> Redo();

  const ModelSteps& Steps() const { return steps_; }

 private:
  FacetTable loaded_;
  int loadedCount_ = 0;
  double loadedCellMm_[3] = {1, 1, 1};  // what a table unit stood for along X, Y, Z as read
  bool kept_ = false;                   // loaded_ holds the table as read
  ModelSteps steps_;
  std::vector<Transform> undone_;  // the last taken back last
};

}  // namespace stlprep
