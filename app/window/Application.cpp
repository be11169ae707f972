#include "app/window/Application.h"

#include <clocale>
#include <exception>

#include <QApplication>
#include <QIcon>

#include "app/window/Form1.h"
#include "app/window/MessageBox.h"

// Resources of a static library are registered by hand, from the global
// namespace.
static void InitResources() { Q_INIT_RESOURCE(imgenv); }

namespace window {

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  // Qt takes the user's locale for the C library too; the library's own
  // conversions stay locale-independent, the user's decimal separator is
  // read where it is wanted.
  std::setlocale(LC_NUMERIC, "C");
  InitResources();
  QApplication::setWindowIcon(QIcon::fromTheme("imgenv", QIcon(":/imgenv.png")));
  try {
    TForm1 form;
    form.show();
    return QApplication::exec();
  } catch (const std::exception& e) {
    ShowMessage(nullptr, Severity::Error, ProgramFileName(), QString::fromStdString(e.what()));
    return 1;
  }
}

}  // namespace window
