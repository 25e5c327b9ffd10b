// Each step in the words of the buttons that make it, with its resolution.
#include "ui/StepsText.h"

#include <QStringList>

namespace stlprep {
namespace {

// The switch has no default, so a compiler can warn when a new Transform lacks its words. A value
// outside the enum gives an empty string.
QString TransformWords(Transform transform) {
  switch (transform) {
    case Transform::MirrorX:
      return QStringLiteral("отразить вдоль X");
    case Transform::MirrorY:
      return QStringLiteral("отразить вдоль Y");
    case Transform::MirrorZ:
      return QStringLiteral("отразить вдоль Z");
    case Transform::TurnX:
      return QStringLiteral("повернуть вокруг X");
    case Transform::TurnY:
      return QStringLiteral("повернуть вокруг Y");
    case Transform::TurnZ:
      return QStringLiteral("повернуть вокруг Z");
  }
  return {};
}

QString StepWords(const ModelStep& step) {
  const QString resolution = QString::fromStdString(step.resolution);
  switch (step.kind) {
    case StepKind::Fit:
      return QStringLiteral("вписать в %1").arg(resolution);
    case StepKind::Resolution:
      return QStringLiteral("разрешение %1").arg(resolution);
    case StepKind::Transform:
      // Both texts go into one arg call, which fills the places in a single pass, so a percent
      // sign in one text is not taken for a place. TurnX with resolution 500 gives "повернуть
      // вокруг X при 500".
      return QStringLiteral("%1 при %2").arg(TransformWords(step.transform), resolution);
  }
  return {};
}

}  // namespace

QString StepsText(const ModelSteps& steps) {
  if (steps.empty()) return QStringLiteral("нет");
  QStringList words;
  for (const ModelStep& step : steps) words << StepWords(step);
  // The arrow stands only between steps: one step shows none, three steps show two. The order is
  // that of the list, oldest or newest first as the caller keeps it.
  return words.join(QStringLiteral(" → "));
}

}  // namespace stlprep
