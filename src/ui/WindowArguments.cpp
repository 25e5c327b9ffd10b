// The arguments through QCommandLineParser. Qt's own options are declared
// too, hidden from the help, so that they and their values pass here and are
// left for QApplication, which takes them out of the arguments itself; single
// dash words ("-platform") read as long options, as Qt reads them.
#include "ui/WindowArguments.h"

#include <QCommandLineParser>
#include <QStringList>

namespace stlprep {
namespace {

// Qt's command-line options that take a value, and those that take none.
constexpr const char* kQtValueOptions[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
    "style",       "stylesheet",         "qmljsdebugger", "dialogs", "fontengine"};
constexpr const char* kQtFlags[] = {"reverse", "widgetcount"};

void DeclareQtOptions(QCommandLineParser& parser) {
  for (const char* name : kQtValueOptions) {
    // The value name is what makes the parser take the next argument as this option's value.
    // Without it, in "-platform offscreen model.stl" the word "offscreen" would count as a model,
    // and the two models would be refused.
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : kQtFlags) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

// Port and model keep their defaults here, so a caller should look at the outcome before using
// them.
WindowArguments Ending(WindowArguments::Outcome outcome, std::string error = {}) {
  WindowArguments arguments;
  arguments.outcome = outcome;
  arguments.error = std::move(error);
  return arguments;
}

}  // namespace

WindowArguments ParseWindowArguments(const std::vector<std::string>& args) {
  QCommandLineParser parser;
  // By default a single dash starts a run of one-letter options, so "-platform" would be read as
  // p, l, a and so on.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
  const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("mode"));
  parser.addOptions({help, version, port});
  DeclareQtOptions(parser);

  // The parser skips the first element as the program's name, so one is put in front. args must
  // therefore come without it, or the name would be counted as a model.
  QStringList arguments{QStringLiteral("stlprep")};
  for (const std::string& arg : args) arguments << QString::fromLocal8Bit(arg.c_str());
  // Unlike process(), parse() neither prints nor exits, so each outcome goes back to the caller.
  // It also reads on past an unknown option, so help and version are checked before the error:
  // "--help --bogus" still gives Help, and help wins over version.
  const bool parsed = parser.parse(arguments);
  if (parser.isSet(help)) return Ending(WindowArguments::Outcome::Help);
  if (parser.isSet(version)) return Ending(WindowArguments::Outcome::Version);
  if (!parsed) return Ending(WindowArguments::Outcome::UsageError, parser.errorText().toStdString());

  WindowArguments result;
  if (parser.isSet(port)) {
    // When --port is repeated, value() returns the last one: "--port none --port auto" means auto.
    // Without the option result.port keeps its default.
    const std::string mode = parser.value(port).toStdString();
    const std::optional<PortMode> portMode = ParsePortMode(mode);
    if (!portMode) return Ending(WindowArguments::Outcome::UsageError, "unknown port mode: " + mode);
    result.port = *portMode;
  }
  const QStringList models = parser.positionalArguments();
  if (models.size() > 1) {
    // The message names the second model: for "a.stl b.stl" it is b.stl.
    return Ending(WindowArguments::Outcome::UsageError,
                  "more than one model given: " + models[1].toStdString());
  }
  // Turns the path back into the local encoding it was read from above, since file names are
  // opened by their bytes.
  if (!models.isEmpty()) result.model = models.front().toLocal8Bit().toStdString();
  return result;
}

// This text is written by hand and not built from the parser, so a new or changed option has to be
// entered both here and in ParseWindowArguments.
std::string WindowHelpText() {
  return std::string(kUsageLine) + R"(

Opens the stlprep window: an STL model is fitted into a work zone of grid
cells, mirrored and turned with its buttons, and cut into layers one cell
thick; stlprep-slice does the same without a window.

  MODEL.stl            open this model at start, as "Открыть файл" does
      --port MODE      how the start-up writes reach the parallel port:
                       auto (the default: ppdev when /dev/parport0 exists,
                       else none), ppdev[:DEVICE], devport[:FILE] (a raw port
                       file, default /dev/port) or none
  -h, --help           this text
  -v, --version        the program's name and version

Qt's own options pass to Qt, among them -platform NAME (offscreen needs no
display), -style NAME, -stylesheet FILE, -geometry WxH+X+Y, -display DISPLAY,
-reverse.

Exit status: 0 when the window was closed, 2 for a usage error.
)";
}

// The pieces join at compile time, so STLPREP_VERSION must be defined as a quoted string.
std::string WindowVersionText() { return "stlprep " STLPREP_VERSION "\n"; }

}  // namespace stlprep
