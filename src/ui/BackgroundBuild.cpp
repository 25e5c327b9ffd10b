// The build's thread and its hand-over to the UI thread: Status texts as they
// come, a finished layer's views at most once a screen frame, then the end.
#include "ui/BackgroundBuild.h"

#include <QThread>
#include <utility>

#include "model/Workspace.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildStatus.h"
#include "slicing/LayerRunsSink.h"
#include "slicing/LayerViewsSink.h"
#include "ui/SurfaceView.h"

namespace stlprep {

// The copies of the pictures have no refresh observer, so nothing the worker
// draws reaches a widget.
BackgroundBuild::BackgroundBuild(Workspace& ws, const std::array<const RasterSurface*, 4>& pictures,
                                 std::function<void(LayerRuns)> layerFinished)
    : ws_(ws),
      layerFinished_(std::move(layerFinished)),
      drawn_{*pictures[0], *pictures[1], *pictures[2], *pictures[3]},
      pictures_{drawn_[0], drawn_[1], drawn_[2], drawn_[3]},
      offered2_(*pictures[1]),
      offered4_(*pictures[3]) {}

BackgroundBuild::~BackgroundBuild() {
  Stop();
  if (thread_) thread_->wait();
}

void BackgroundBuild::Start() {
  thread_.reset(QThread::create([this] { Run(); }));
  thread_->start();
}

void BackgroundBuild::Run() {
  BuildStatus status([this](const std::string& text) { emit StatusChanged(QString::fromStdString(text)); });
  LayerViewsSink views(ws_, pictures_);
  LayerRunsSink runs(layerFinished_);
  LayerCallbacks offer;
  offer.inOrder = [this](const BitLayer&) { return LayerDone(); };
  offer.inOrderReadsCells = false;
  result_ =
      RunBuild(ws_, {&status, &views, layerFinished_ ? &runs : nullptr, &offer}, {BuildMethod::Fast, 0});
  PublishViews();
  emit Finished();
}

// Copying the views costs about as much as cutting a small layer, so they are
// offered only as often as a screen can show them.
bool BackgroundBuild::LayerDone() {
  const auto now = std::chrono::steady_clock::now();
  if (!viewsOffered_.load() && now - lastOffer_ >= std::chrono::milliseconds(kFrameMilliseconds)) {
    PublishViews();
    lastOffer_ = now;
    viewsOffered_.store(true);
    emit ViewsReady();
  }
  return !stopAsked_.load();
}

void BackgroundBuild::PublishViews() {
  std::lock_guard lock(viewsMutex_);
  offered2_.CopyImage(drawn_[1]);
  offered4_.CopyImage(drawn_[3]);
}

void BackgroundBuild::TakeViews(RasterSurface& picture2, RasterSurface& picture4) {
  std::lock_guard lock(viewsMutex_);
  picture2.CopyImage(offered2_);
  picture4.CopyImage(offered4_);
  viewsOffered_.store(false);
}

}  // namespace stlprep
