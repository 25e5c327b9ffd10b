// The steps since the load as the window tells them: "вписать в 200 →
// повернуть вокруг X при 500 → вписать в 500".
#pragma once

#include <QString>

#include "model/ModelSteps.h"

namespace stlprep {

QString StepsText(const ModelSteps& steps);

}  // namespace stlprep
