// The session's layers handed over from a build's worker thread: kept in
// layer order on the session's thread, with their islands, once the event
// loop turns; and dropped by a new build.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <memory>

#include "model/Workspace.h"
#include "slicing/BitLayer.h"
#include "slicing/LayerRuns.h"
#include "ui/LayerSession.h"

namespace stlprep {
namespace {

// Layer z is a bar of z cells in row 0; every fifth layer also has a cell
// alone in row 2, over nothing: an island.
BitLayer BarLayer(int layerZ) {
  BitLayer layer;
  layer.Reset(layerZ, 64, 3);
  layer.SetRun(0, 0, std::min(layerZ, 63) - 1);
  if (layerZ % 5 == 0) layer.Set(40, 2);
  return layer;
}

TEST(LayerSession, LayersFromAWorkerThreadAreKeptInOrder) {
  constexpr int kLayers = 200;
  LayerSession session;
  QSignalSpy changed(&session, &LayerSession::LayersChanged);
  std::unique_ptr<QThread> worker(QThread::create([&session] {
    for (int z = 1; z <= kLayers; ++z) session.LayerBuilt(LayerRuns(BarLayer(z)));
  }));
  worker->start();
  ASSERT_TRUE(worker->wait(20000));
  EXPECT_EQ(session.Layers().LayerCount(), 0) << "nothing is kept on the worker thread";
  ASSERT_TRUE(QTest::qWaitFor([&] { return session.Layers().LayerCount() == kLayers; }, 5000));
  EXPECT_GE(changed.count(), 1);
  EXPECT_LE(changed.count(), kLayers);
  for (int z = 1; z <= kLayers; ++z) {
    SCOPED_TRACE(z);
    const StoredLayer& layer = session.Layers().Layer(z);
    EXPECT_EQ(layer.runs.LayerZ(), z);
    EXPECT_EQ(layer.runs.Count(), std::min(z, 63) + (z % 5 == 0 ? 1 : 0));
    EXPECT_EQ(layer.support.islands, z % 5 == 0 ? 1 : 0);
  }

  const auto ws = std::make_unique<Workspace>();
  session.BuildStarted(*ws);
  EXPECT_EQ(session.Layers().LayerCount(), 0);
  session.LayerBuilt(LayerRuns(BarLayer(1)));
  EXPECT_EQ(session.Layers().LayerCount(), 1) << "on the session's thread a layer is kept at once";
}

}  // namespace
}  // namespace stlprep
