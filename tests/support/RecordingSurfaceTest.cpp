// The recording surface keeps each call in order with its exact arguments.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "support/RecordingSurface.h"

namespace stlprep {
namespace {

using Kind = SurfaceCall::Kind;

// The calls go through a reference to the base class, as drawing code would make them, so the
// overrides are what is tested.
TEST(RecordingSurface, KeepsEveryCallInOrderWithItsExactArguments) {
  RecordingSurface surface;
  DrawingSurface& drawing = surface;
  drawing.Cls();
  // 1e-300 is far below the smallest float, so it would come back as 0 if Scale's arguments were
  // narrowed on the way.
  drawing.Scale(0.1, 400, 400, 1e-300);
  drawing.Line(0.1f, 2.0f, 3.0f, 4.0f, 6702097);
  drawing.PSet(-7.25f, 8.5f, 1179426);
  drawing.Line(5.0f, 6.0f, 7.0f, 8.0f, 1);
  drawing.Refresh();

  const std::vector<SurfaceCall> expected = {
      {Kind::Cls},
      {Kind::Scale, 0.1, 400, 400, 1e-300},
      {Kind::Line, 0.1f, 2, 3, 4, 6702097},
      {Kind::PSet, -7.25, 8.5, 0, 0, 1179426},
      {Kind::Line, 5, 6, 7, 8, 1},
      {Kind::Refresh},
  };
  EXPECT_EQ(surface.Calls(), expected);
  // The float argument is kept as the float it was, not as the double 0.1.
  EXPECT_NE(surface.Calls()[2].x1, 0.1);

  EXPECT_EQ(surface.CountOf(Kind::Line), 2u);
  // The two lines stand at positions 2 and 4 with a PSet between them, so this checks both the
  // filtering and the order kept.
  EXPECT_EQ(surface.CallsOf(Kind::Line), (std::vector<SurfaceCall>{expected[2], expected[4]}));
  EXPECT_EQ(surface.CountOf(Kind::Scale), 1u);

  surface.Forget();
  EXPECT_TRUE(surface.Calls().empty());
}

// RecordingSurface does not override Outlines, so the inherited one runs and must end in Line
// calls: three edges a triangle, the last back to the first corner, which makes six for the two
// triangles.
TEST(RecordingSurface, KeepsOutlinesAsTheirLineCallsInOrder) {
  RecordingSurface surface;
  DrawingSurface& drawing = surface;
  const Triangle triangles[] = {{{{0.1f, 2}, {3, 4}, {-5, 6.5f}}}, {{{1, 1}, {2, 2}, {1, 3}}}};
  drawing.Outlines(triangles, 6702097);
  // An empty list must add nothing; colour 1 appears in none of the expected calls.
  drawing.Outlines({}, 1);
  EXPECT_EQ(surface.Calls(), (std::vector<SurfaceCall>{{Kind::Line, 0.1f, 2, 3, 4, 6702097},
                                                       {Kind::Line, 3, 4, -5, 6.5, 6702097},
                                                       {Kind::Line, -5, 6.5, 0.1f, 2, 6702097},
                                                       {Kind::Line, 1, 1, 2, 2, 6702097},
                                                       {Kind::Line, 2, 2, 1, 3, 6702097},
                                                       {Kind::Line, 1, 3, 1, 1, 6702097}}));
}

// The second surface is called first, so a journal grouped or sorted by surface number would not
// match.
TEST(RecordingSurface, SurfacesSharingAJournalShowTheOrderAcrossThem) {
  // Declared before the surfaces, so it is destroyed after them; they hold a pointer to it.
  SurfaceJournal journal;
  RecordingSurface first(journal, 1), second(journal, 2);
  second.Cls();
  first.PSet(1, 2, 3);
  second.Refresh();
  EXPECT_EQ(journal,
            (SurfaceJournal{{2, {Kind::Cls}}, {1, {Kind::PSet, 1, 2, 0, 0, 3}}, {2, {Kind::Refresh}}}));
  EXPECT_EQ(first.Calls().size(), 1u);
  EXPECT_EQ(second.Calls().size(), 2u);
}

TEST(RecordingSurface, PrintsCallsReadably) {
  std::ostringstream out;
  // 399.5 is exact in binary and prints short even at 17 digits, while 0.1f shows the digits of
  // the float it really is.
  out << SurfaceCall{Kind::Line, 0, 400, 399.5, 0, 1179426} << "; " << SurfaceCall{Kind::Cls} << "; "
      << SurfaceCall{Kind::PSet, 1, 2, 0, 0, 7} << "; " << JournalEntry{3, {Kind::Scale, 0.1f, 0, 1, 2}};
  EXPECT_EQ(out.str(),
            "Line(0, 400)-(399.5, 0) colour 1179426; Cls; PSet(1, 2) colour 7; "
            "3: Scale(0.10000000149011612, 0)-(1, 2)");
}

}  // namespace
}  // namespace stlprep
