// The build's sinks: what each hears and in which order, with either cutter,
// where one stops the build, and when the build is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "model/Workspace.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildRun.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

// Notes every call as "name:what:layer"; cuts may come from several threads.
class NotingSink final : public LayerSink {
 public:
  // Sinks of one build share inOrder, so their interleaving shows in a single list. It is held by
  // reference and must outlive the sink. With stopAt left at 0 the sink never stops a build, as
  // layers count from 1.
  NotingSink(std::string name, std::vector<std::string>& inOrder, int stopAt = 0)
      : name_(std::move(name)), inOrder_(inOrder), stopAt_(stopAt) {}

  void Open(const BuildPlan& plan) override {
    plan_ = plan;
    // One slot more than there are layers lets a layer number serve as the index: lastLayer 3
    // gives slots 0 to 3, and slot 0 stays -1.
    spaceOfCut_.assign(static_cast<std::size_t>(plan.lastLayer) + 1, -1);
    inOrder_.push_back(name_ + ":open");
  }
  void LayerCut(const BitLayer& layer, int space) override {
    // Cuts go only into spaceOfCut_, not into inOrder_: on several threads their order can vary
    // between runs, and the exact lists the tests compare would vary with it.
    std::lock_guard lock(mutex_);
    EXPECT_TRUE(space >= 0 && space < plan_.spaces) << "space " << space;
    spaceOfCut_[static_cast<std::size_t>(layer.LayerZ())] = space;
  }
  bool LayerInOrder(const BitLayer& layer, int space) override {
    std::lock_guard lock(mutex_);
    // This also fails for a layer handed on before its cut, since its slot still holds -1.
    EXPECT_EQ(spaceOfCut_[static_cast<std::size_t>(layer.LayerZ())], space)
        << "layer " << layer.LayerZ() << " takes its turn in the space it was cut in";
    inOrder_.push_back(name_ + ":" + std::to_string(layer.LayerZ()));
    // Returning false asks the build to stop. The layer is noted first, so the stopping sink's own
    // layer appears in the list.
    return layer.LayerZ() != stopAt_;
  }
  void Close(BuildEnd end) override {
    inOrder_.push_back(name_ + (end == BuildEnd::Stopped ? ":stopped" : ":finished"));
  }

  BuildPlan plan_;

 private:
  std::string name_;
  std::vector<std::string>& inOrder_;
  int stopAt_;
  std::mutex mutex_;
  std::vector<int> spaceOfCut_;  // by layer, -1 before its cut
};

struct BoxBuild {
  // The member initializer of ws runs before this body, so the mesh has a workspace to go into.
  // The maxima are set by hand to the box's far corner, and MaxZ 3 gives three layers.
  BoxBuild() {
    support::PutMesh(*ws, support::MakeBox({0, 0, 0}, {4, 4, 3}));
    ws->MaxX = ws->MaxY = 4;
    ws->MaxZ = 3;
  }
  std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
};

const BuildSettings kSettings[] = {
    {BuildMethod::Reference, 0}, {BuildMethod::Fast, 1}, {BuildMethod::Fast, 4}};

TEST(LayerSink, EachLayerGoesThroughTheSinksInTheOrderGivenWithEitherCutter) {
  for (const BuildSettings& settings : kSettings) {
    SCOPED_TRACE(settings.threads);
    BoxBuild build;
    std::vector<std::string> heard;
    NotingSink first("a", heard), second("b", heard);
    // The null entry between the two sinks must be passed over without disturbing their order.
    const BuildResult result = RunBuild(*build.ws, {&first, nullptr, &second}, settings);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.Value().end, BuildEnd::Finished);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:open", "b:open", "a:1", "b:1", "a:2", "b:2", "a:3", "b:3",
                                               "a:finished", "b:finished"}));
    EXPECT_EQ(first.plan_.lastLayer, 3);
    EXPECT_EQ(first.plan_.method, settings.method);
    EXPECT_GE(first.plan_.spaces, 1);
    EXPECT_GE(first.plan_.threads, 1);
  }
}

// The sink that stops sees its layer; those after it do not, and no later
// layer comes.
TEST(LayerSink, ASinkThatStopsHidesItsLayerFromTheSinksAfterIt) {
  for (const BuildSettings& settings : kSettings) {
    SCOPED_TRACE(settings.threads);
    BoxBuild build;
    std::vector<std::string> heard;
    NotingSink first("a", heard), stopper("s", heard, 2), last("z", heard);
    const BuildResult result = RunBuild(*build.ws, {&first, &stopper, &last}, settings);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.Value().end, BuildEnd::Stopped);
    // The layer at which the build stopped counts as built, so 2 of the 3 layers are reported.
    // Every sink still hears the close, even "z", which never got layer 2.
    EXPECT_EQ(result.Value().layersBuilt, 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:open", "s:open", "z:open", "a:1", "s:1", "z:1", "a:2",
                                               "s:2", "a:stopped", "s:stopped", "z:stopped"}));
  }
}

TEST(LayerSink, ARefusedBuildIsNeverOpened) {
  BoxBuild build;
  // The box builds with MaxX 4 in the tests above; only this extent makes the build refuse it.
  build.ws->MaxX = 2001;
  std::vector<std::string> heard;
  NotingSink sink("a", heard);
  EXPECT_FALSE(RunBuild(*build.ws, {&sink}, {BuildMethod::Fast, 2}).Ok());
  // An empty list rules out a close as well as an open.
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace stlprep
