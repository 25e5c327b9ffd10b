// stlprep: reads the arguments, initialises the port and opens the window,
// with the model given on the command line when there is one.
#include <QApplication>
#include <QFile>
#include <iostream>

#include "ui/CommandLine.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxes.h"
#include "ui/QtTranslations.h"
#include "ui/SystemOpenDialog.h"

namespace {

constexpr int kUsageExit = 2;

}  // namespace

int main(int argc, char** argv) {
  const stlprep::WindowArguments line =
      stlprep::ParseWindowArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (line.help) {
    std::cout << stlprep::kUsageLine << '\n';
    return 0;
  }
  if (!line.error.empty()) {
    std::cerr << "stlprep: " << line.error << '\n' << stlprep::kUsageLine << '\n';
    return kUsageExit;
  }

  QApplication app(argc, argv);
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
