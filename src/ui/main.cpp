// stlprep: reads the arguments, initialises the port and opens the window,
// with the model given on the command line when there is one.
#include <QApplication>
#include <QFile>
#include <iostream>

#include "ui/MainWindow.h"
#include "ui/MessageBoxes.h"
#include "ui/QtTranslations.h"
#include "ui/SystemOpenDialog.h"
#include "ui/WindowArguments.h"

namespace {

constexpr int kUsageExit = 2;

}  // namespace

int main(int argc, char** argv) {
  using Outcome = stlprep::WindowArguments::Outcome;
  const stlprep::WindowArguments line =
      stlprep::ParseWindowArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (line.outcome == Outcome::Help) {
    std::cout << stlprep::WindowHelpText();
    return 0;
  }
  if (line.outcome == Outcome::Version) {
    std::cout << stlprep::WindowVersionText();
    return 0;
  }
  if (line.outcome == Outcome::UsageError) {
    std::cerr << "stlprep: " << line.error << '\n' << stlprep::kUsageLine << '\n';
    return kUsageExit;
  }

  QApplication app(argc, argv);  // takes Qt's own options out of argv
  QApplication::setOrganizationName(QStringLiteral("stlprep"));
  QApplication::setApplicationName(QStringLiteral("stlprep"));
  stlprep::InstallQtTranslations(app);
  stlprep::SystemOpenDialog dialog;
  stlprep::MessageBoxes messages;
  std::unique_ptr<stlprep::ParallelPort> port = stlprep::MakeParallelPort(line.port);
  stlprep::MainWindow window(port.get(), dialog, messages);
  port.reset();  // the port is written at start-up only; release it now
  window.show();
  if (!line.model.empty()) window.OpenModel(QFile::decodeName(line.model.c_str()));
  return app.exec();
}
