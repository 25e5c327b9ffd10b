// A drawing surface that draws nothing and keeps every call made on it, in
// order and with its exact arguments, so tests can check what was drawn.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <vector>

#include "preview/DrawingSurface.h"

namespace stlprep {

struct SurfaceCall {
  enum class Kind { Scale, Cls, PSet, Line, Refresh };

  Kind kind;
  // Scale and Line: (x1, y1)-(x2, y2); PSet: (x1, y1). Single-precision
  // arguments are held exactly, widened to double.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Colour colour = 0;  // PSet and Line

  bool operator==(const SurfaceCall&) const = default;
};

// A call as several surfaces sharing one journal saw it: `surface` tells
// which one (tests number them as the pictures, 1 to 4).
struct JournalEntry {
  int surface;
  SurfaceCall call;

  bool operator==(const JournalEntry&) const = default;
};
using SurfaceJournal = std::vector<JournalEntry>;

// Readable forms for test messages, e.g. "Line(0, 400)-(400, 0) colour
// 1179426" and "3: Cls".
std::ostream& operator<<(std::ostream& out, const SurfaceCall& call);
std::ostream& operator<<(std::ostream& out, const JournalEntry& entry);

class RecordingSurface : public DrawingSurface {
 public:
  RecordingSurface() = default;
  // Also appends each call, tagged with `surface`, to `journal`, which must
  // outlive this surface; the order of calls across surfaces shows there.
  RecordingSurface(SurfaceJournal& journal, int surface) : journal_(&journal), surface_(surface) {}

  void Scale(double x1, double y1, double x2, double y2) override;
  void Cls() override;
  void PSet(float x, float y, Colour colour) override;
  void Line(float x1, float y1, float x2, float y2, Colour colour) override;
  void Refresh() override;

  const std::vector<SurfaceCall>& Calls() const { return calls_; }
  // The calls of one kind, in the order they were made.
  std::vector<SurfaceCall> CallsOf(SurfaceCall::Kind kind) const;
  std::size_t CountOf(SurfaceCall::Kind kind) const;
  void Forget() { calls_.clear(); }

 private:
  void Record(const SurfaceCall& call);

  std::vector<SurfaceCall> calls_;
  SurfaceJournal* journal_ = nullptr;
  int surface_ = 0;
};

}  // namespace stlprep
