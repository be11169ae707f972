#include "window/Application.h"

#include <clocale>
#include <cstdio>
#include <exception>

#include <QApplication>
#include <QFile>
#include <QIcon>

#include "MainWindow.h"
#include "io/TempFiles.h"
#include "MessageBox.h"

// Resources of a static library are registered by hand, from the global
// namespace.
static void InitResources() { Q_INIT_RESOURCE(imgenv); }

namespace window {
namespace {

// Without any of these Qt cannot open a window and aborts the process from
// inside its constructor, with a message about its plugins.
bool HasDisplay() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

}  // namespace

int Run(int argc, char** argv) {
  if (!HasDisplay()) {
    std::fprintf(stderr, "%s\n", kNoDisplay);
    return 1;
  }
  // Before Qt takes its own options out of argv.
  const QString picture = argc > 1 ? QFile::decodeName(argv[1]) : QString();
  QApplication app(argc, argv);
  QApplication::setOrganizationName("imgenv");
  QApplication::setApplicationName("imgenv");
  // Qt takes the user's locale for the C library too; the library's own
  // conversions stay locale-independent, the user's decimal separator is
  // read where it is wanted.
  std::setlocale(LC_NUMERIC, "C");
  // A save or an export in progress when the window is ended by a signal
  // leaves no temporary file behind.
  io::RemoveTempFilesOnSignals();
  InitResources();
  QApplication::setWindowIcon(QIcon::fromTheme("imgenv", QIcon(":/imgenv.png")));
  try {
    TMainWindow window;
    window.show();
    if (!picture.isEmpty()) window.OpenPicture(picture);
    return QApplication::exec();
  } catch (const std::exception& e) {
    ShowMessage(nullptr, Severity::Error, ProgramFileName(), QString::fromStdString(e.what()));
    return 1;
  }
}

}  // namespace window
