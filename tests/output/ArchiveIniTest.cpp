// The settings files of a print archive: every key a reader takes, with the
// values the job and the profile give, numbers as plain decimals.
#include <gtest/gtest.h>

#include "output/ArchiveIni.h"
#include "output/ZipEntries.h"
#include "support/Machines.h"

namespace stlprep {
namespace {

using support::IniValues;

// The layer height and exposure settings checked below are not set here, so they come from
// TestMachine. The name is Cyrillic with a space, so the tests also show that such a name passes
// through unchanged.
MachineProfile Printer() {
  MachineProfile machine = support::TestMachine(3840, 2400, 0.035);
  machine.name = "Тестовый 4K";
  return machine;
}

TEST(ArchiveIni, JobConfigNamesTheJobItsLayersAndExposures) {
  PrintJob job;
  job.machine = Printer();
  job.jobName = "screw";
  job.layerCount = 260;
  job.filledCells = 2'400'000;  // 0.035 x 0.035 x 0.05 mm each: 147 mm³
  job.created = 1'767'225'600;  // 2026-01-01 00:00:00 UTC
  // The file is read back as key and value pairs and the whole maps are compared, so a missing key
  // or an extra one fails the test, while the order of the lines does not matter.
  const auto values = IniValues(JobConfigIni(job));
  const std::map<std::string, std::string> expected = {
      {"action", "print"},
      {"jobDir", "screw"},
      {"layerHeight", "0.05"},
      {"expTime", "2.5"},
      {"expTimeFirst", "30"},
      {"numFade", "4"},
      {"numFast", "260"},
      {"numSlow", "0"},
      {"printerModel", "Тестовый 4K"},
      {"printTime", "760"},  // 4 x 30 s + 256 x 2.5 s
      {"usedMaterial", "0.147"},
      {"fileCreationTimestamp", "2026-01-01 at 00:00:00 UTC"},
  };
  EXPECT_EQ(values, expected);
}

TEST(ArchiveIni, ALineBreakInANameStaysOnItsLine) {
  PrintJob job;
  job.machine = Printer();
  // A raw break would end the value at "two" and leave "lines" on a line with no key, so a space
  // has to take its place.
  job.machine.name = "two\nlines";
  job.jobName = "job";
  EXPECT_EQ(IniValues(JobConfigIni(job)).at("printerModel"), "two lines");
}

TEST(ArchiveIni, PrinterSettingsGiveTheDisplayAndItsMirror) {
  struct Case {
    ImageMirror mirror;
    const char* x;
    const char* y;
  };
  const Case cases[] = {{ImageMirror::None, "0", "0"},
                        {ImageMirror::X, "1", "0"},
                        {ImageMirror::Y, "0", "1"},
                        {ImageMirror::XY, "1", "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ImageMirrorName(c.mirror));
    MachineProfile machine = Printer();
    machine.mirror = c.mirror;
    // The sizes are pixels times pitch: 3840 x 0.035 = 134.4 mm and 2400 x 0.035 = 84 mm. Only the
    // two mirror keys vary between the cases.
    const std::map<std::string, std::string> expected = {
        {"display_pixels_x", "3840"},
        {"display_pixels_y", "2400"},
        {"display_width", "134.4"},
        {"display_height", "84"},
        {"display_orientation", "landscape"},
        {"display_mirror_x", c.x},
        {"display_mirror_y", c.y},
        {"layer_height", "0.05"},
        {"printer_technology", "SLA"},
    };
    EXPECT_EQ(IniValues(PrinterIni(machine)), expected);
  }
}

}  // namespace
}  // namespace stlprep
