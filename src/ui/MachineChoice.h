// How the window builds its layers: fitted to R cells or at a machine's true
// size, the machine, and the units of the model file; kept in the settings.
#pragma once

#include <QString>
#include <optional>

#include "model/MachineProfile.h"

namespace stlprep {

enum class BuildWay { FitToCells, TrueSize };

constexpr double kMillimetresPerInch = 25.4;

struct MachineChoice {
  BuildWay way = BuildWay::FitToCells;
  double fileUnit = 1;                    // millimetres a unit of the file stands for
  std::optional<MachineProfile> machine;  // the last good profile, none before the first
  QString profilePath;                    // the file it was last opened from or saved to

  // The machine a build uses: the profile when building at true size.
  std::optional<MachineProfile> BuildMachine() const {
    return way == BuildWay::TrueSize ? machine : std::nullopt;
  }
};

// What the settings hold, or the defaults (fit to R cells, millimetres, no
// machine); a remembered profile that no longer reads is forgotten.
MachineChoice RememberedMachineChoice();
void RememberMachineChoice(const MachineChoice& choice);

}  // namespace stlprep
