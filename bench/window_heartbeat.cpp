// The window's user-interface thread while a very large picture is traced
// again: a timer that should tick every millisecond measures the longest gap
// between its ticks, which is the longest the window did not answer. Usage:
//   window_heartbeat [WIDTH HEIGHT]   (32000 x 16000 by default)
// The picture is a two-colour bitmap with a curve, written to a temporary
// folder and removed at the end.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "Form1.h"
#include "MainWindow.h"
#include "core/OptionRules.h"

namespace {

void PutU32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// A 1-bit bitmap, white with a black curve of three pixels a column.
void WriteCurve(const std::string& path, int width, int height) {
  const std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  std::string header(62, '\0');
  header[0] = 'B';
  header[1] = 'M';
  PutU32(header, 2, static_cast<std::uint32_t>(62 + stride * height));
  PutU32(header, 10, 62);
  PutU32(header, 14, 40);
  PutU32(header, 18, static_cast<std::uint32_t>(width));
  PutU32(header, 22, static_cast<std::uint32_t>(height));
  header[26] = 1;
  header[28] = 1;  // bits per pixel
  PutU32(header, 46, 2);
  PutU32(header, 54, 0x000000);  // index 0: black
  PutU32(header, 58, 0xFFFFFF);  // index 1: white
  std::ofstream out(path, std::ios::binary);
  out << header;
  std::vector<int> rowOf(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x)
    rowOf[static_cast<std::size_t>(x)] = height / 2 + static_cast<int>((height / 3) * std::sin(x * 6.283 / width));
  std::string row(stride, '\0');
  for (int y = height - 1; y >= 0; --y) {  // bottom-up
    std::fill(row.begin(), row.end(), '\xFF');
    for (int x = 0; x < width; ++x) {
      const int r = rowOf[static_cast<std::size_t>(x)];
      if (y >= r && y < r + 3) row[static_cast<std::size_t>(x) / 8] &= static_cast<char>(~(0x80 >> (x % 8)));
    }
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
}

// The longest gap between the ticks of a 1 ms timer while work runs.
class Heartbeat {
public:
  Heartbeat() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      m_longest = std::max(m_longest, m_since.restart());
    });
    m_timer.setTimerType(Qt::PreciseTimer);
  }
  void Start() {
    m_longest = 0;
    m_since.start();
    m_timer.start(1);
  }
  qint64 Stop() {
    m_timer.stop();
    return std::max(m_longest, m_since.elapsed());
  }

private:
  QTimer m_timer;
  QElapsedTimer m_since;
  qint64 m_longest = 0;
};

void WaitForTrace(TForm1& form) {
  while (form.Tracing()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir folder;
  if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
  QApplication app(argc, argv);
  // Settings of its own, not the user's.
  QApplication::setOrganizationName("imgenv-bench");
  const int width = argc > 2 ? std::atoi(argv[1]) : 32000;
  const int height = argc > 2 ? std::atoi(argv[2]) : 16000;
  const std::string picture = folder.filePath("heartbeat.bmp").toStdString();
  WriteCurve(picture, width, height);

  window::TMainWindow win;
  if (!qEnvironmentVariableIsSet("HEARTBEAT_HIDDEN")) win.show();
  TForm1& form = *win.Form;
  QElapsedTimer clock;
  clock.start();
  if (!win.OpenPicture(QString::fromStdString(picture))) return 1;
  std::printf("%d x %d pixels: loaded and traced in %lld ms\n", width, height,
              static_cast<long long>(clock.elapsed()));

  // The first paint of the picture belongs to its load.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

  Heartbeat beat;
  qint64 longest = 0;
  const trace::Edge edges[] = {trace::Edge::kCentre, trace::Edge::kBottom, trace::Edge::kTop};
  for (const trace::Edge edge : edges) {
    beat.Start();
    clock.restart();
    form.SetOptions(core::WithEdge(form.Options(), edge));
    WaitForTrace(form);
    const qint64 gap = beat.Stop();
    longest = std::max(longest, gap);
    std::printf("edge %s: traced again in %lld ms, longest UI block %lld ms\n",
                trace::EdgeName(edge), static_cast<long long>(clock.elapsed()),
                static_cast<long long>(gap));
  }
  // Requests one after another, each its own event, without waiting for the
  // traces: the newest is the one shown.
  beat.Start();
  clock.restart();
  for (int i = 1; i <= 4; ++i)
    QTimer::singleShot(0, &win, [&form, width, height, i] {
      form.SetOptions(core::WithRegion(form.Options(), {0, 0, width * i / 4, height}));
    });
  QCoreApplication::processEvents();
  WaitForTrace(form);
  const qint64 gap = beat.Stop();
  longest = std::max(longest, gap);
  std::printf("4 regions at once: the last traced in %lld ms (%d values), longest UI block %lld ms\n",
              static_cast<long long>(clock.elapsed()), form.Trace().GetSize(),
              static_cast<long long>(gap));
  std::printf("longest UI block while tracing again: %lld ms\n", static_cast<long long>(longest));
  return form.Trace().GetSize() == width ? 0 : 2;
}
