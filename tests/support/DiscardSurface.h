// A drawing surface that throws every call away, for runs whose drawing is
// not what is being looked at.
#pragma once

#include "preview/DrawingSurface.h"

namespace stlprep::support {

class DiscardSurface : public DrawingSurface {
 public:
  void Scale(double, double, double, double) override {}
  void Cls() override {}
  void PSet(float, float, Colour) override {}
  void Line(float, float, float, float, Colour) override {}
  void PointRuns(std::span<const PointRun>) override {}
  void GridPoints(const PointGrid&) override {}
  void Refresh() override {}
};

}  // namespace stlprep::support
