// Qt's own texts in Russian: the buttons, titles and messages of the file
// dialogs and message boxes, which Qt writes itself.
#pragma once

class QCoreApplication;
class QTranslator;

namespace stlprep {

// Installs Qt's Russian translations into `app`, which owns them; null (and
// Qt's texts stay English) when the system has none.
QTranslator* InstallQtTranslations(QCoreApplication& app);

}  // namespace stlprep
