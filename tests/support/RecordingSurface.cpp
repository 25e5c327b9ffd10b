// The recording surface: keeps each call and its arguments, and prints them
// readably for test messages.
#include "support/RecordingSurface.h"

#include <algorithm>
#include <iterator>
#include <ostream>

namespace stlprep {

namespace {

const char* NameOf(SurfaceCall::Kind kind) {
  switch (kind) {
    case SurfaceCall::Kind::Scale:
      return "Scale";
    case SurfaceCall::Kind::Cls:
      return "Cls";
    case SurfaceCall::Kind::PSet:
      return "PSet";
    case SurfaceCall::Kind::Line:
      return "Line";
    case SurfaceCall::Kind::Refresh:
      return "Refresh";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler that
  // warns about unhandled enumerators can point at a kind added later and left out here.
  return "?";
}

}  // namespace

// Prints the name, then the coordinates and colour that the kind uses; Cls and Refresh end after
// the name.
std::ostream& operator<<(std::ostream& out, const SurfaceCall& call) {
  // Enough digits to tell apart any two different doubles.
  const std::streamsize oldPrecision = out.precision(17);
  out << NameOf(call.kind);
  if (call.kind == SurfaceCall::Kind::Scale || call.kind == SurfaceCall::Kind::Line) {
    out << "(" << call.x1 << ", " << call.y1 << ")-(" << call.x2 << ", " << call.y2 << ")";
  } else if (call.kind == SurfaceCall::Kind::PSet) {
    out << "(" << call.x1 << ", " << call.y1 << ")";
  }
  if (call.kind == SurfaceCall::Kind::PSet || call.kind == SurfaceCall::Kind::Line) {
    out << " colour " << call.colour;
  }
  // The stream belongs to the caller, so numbers printed after this call keep the precision they
  // had before.
  out.precision(oldPrecision);
  return out;
}

std::ostream& operator<<(std::ostream& out, const JournalEntry& entry) {
  return out << entry.surface << ": " << entry.call;
}

// Every override ends here, so a surface's own list and the shared journal get the same call in
// the same order. Forget empties only calls_; entries already in the journal stay.
void RecordingSurface::Record(const SurfaceCall& call) {
  calls_.push_back(call);
  if (journal_ != nullptr) journal_->push_back({surface_, call});
}

void RecordingSurface::Scale(double x1, double y1, double x2, double y2) {
  Record({SurfaceCall::Kind::Scale, x1, y1, x2, y2});
}

// The members left out take their zero defaults, which matters because equality compares all of
// them, used or not.
void RecordingSurface::Cls() { Record({SurfaceCall::Kind::Cls}); }

void RecordingSurface::PSet(float x, float y, Colour colour) {
  // The two zeros fill x2 and y2, so that the colour lands in its own member.
  Record({SurfaceCall::Kind::PSet, x, y, 0, 0, colour});
}

void RecordingSurface::Line(float x1, float y1, float x2, float y2, Colour colour) {
  Record({SurfaceCall::Kind::Line, x1, y1, x2, y2, colour});
}

void RecordingSurface::Refresh() { Record({SurfaceCall::Kind::Refresh}); }

// Gives copies, so the result stays valid after Forget or further calls.
std::vector<SurfaceCall> RecordingSurface::CallsOf(SurfaceCall::Kind kind) const {
  std::vector<SurfaceCall> matching;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(matching),
               [kind](const SurfaceCall& call) { return call.kind == kind; });
  return matching;
}

std::size_t RecordingSurface::CountOf(SurfaceCall::Kind kind) const {
  return static_cast<std::size_t>(std::count_if(
      calls_.begin(), calls_.end(), [kind](const SurfaceCall& call) { return call.kind == kind; }));
}

}  // namespace stlprep
