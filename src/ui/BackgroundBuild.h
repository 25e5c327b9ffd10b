// The window's layer build on worker threads: it draws on copies of the
// pictures and hands Status texts and finished layers' views to the UI thread.
#pragma once

#include <QObject>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "preview/Pictures.h"
#include "preview/RasterSurface.h"
#include "slicing/BuildRun.h"
#include "slicing/LayerRuns.h"

class QThread;

namespace stlprep {

class Workspace;

// Made and used on the UI thread; the build itself runs on a thread of its
// own, which hosts the fast build's threads. Nothing there touches a widget:
// what the window shows comes to it through the queued signals below.
class BackgroundBuild : public QObject {
  Q_OBJECT

 public:
  // The pictures as they stand become the build's own copies; the workspace
  // is the build's until Finished, and nothing else may touch it meanwhile.
  // Each finished layer goes to `layerFinished` as runs, made on the thread
  // that cut it, and handed on from a worker thread in layer order before
  // the layer's views are offered.
  BackgroundBuild(Workspace& ws, const std::array<const RasterSurface*, 4>& pictures,
                  std::function<void(LayerRuns)> layerFinished = {});
  // Stops the build after the layer being handed on and waits for its end.
  ~BackgroundBuild() override;
  BackgroundBuild(const BackgroundBuild&) = delete;
  BackgroundBuild& operator=(const BackgroundBuild&) = delete;

  void Start();
  // The build ends after the layer being handed on, in layer order.
  void Stop() { stopAsked_.store(true); }

  // The layer view and the pile of the newest finished layer offered by
  // ViewsReady, or after Finished those of the last one, copied onto the
  // window's pictures.
  void TakeViews(RasterSurface& picture2, RasterSurface& picture4);
  // Valid once Finished has come.
  const BuildResult& Result() const { return result_; }

 signals:
  void StatusChanged(const QString& text);
  // Views newer than the last ones taken are waiting; offered at most once a
  // screen frame, and not again until they are taken.
  void ViewsReady();
  // The build has ended and drawn its last layer; Result() says how.
  void Finished();

 private:
  void Run();
  bool LayerDone();
  void PublishViews();

  Workspace& ws_;
  std::function<void(LayerRuns)> layerFinished_;
  std::array<RasterSurface, 4> drawn_;  // what the build draws on
  Pictures pictures_;

  std::mutex viewsMutex_;
  RasterSurface offered2_;  // the newest finished layer's views, for the UI thread
  RasterSurface offered4_;
  std::atomic<bool> viewsOffered_{false};
  std::chrono::steady_clock::time_point lastOffer_{};

  std::atomic<bool> stopAsked_{false};
  BuildResult result_ = BuildOutcome{};
  std::unique_ptr<QThread> thread_;
};

}  // namespace stlprep
