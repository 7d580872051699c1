// How long the window takes to show what the user did while the devices are busy: the program as
// `korvalen --simulate` starts it (with the simulator's USB timing), synthetic mouse moves that
// change a control's hover state, and the time from posting each move to the end of the first
// paint that started after the move was handled.
//
// Meanwhile the keyboard and the mouse pad stream lighting frames on their cables, the keyboard
// runs a settings read of many transfers every half second, and the mouse's receiver is checked
// while the mouse is switched off (each check waits for its time-out).
//
//   korvalen_responsiveness [seconds] [moves per second] [ui-thread-io]
//
// With "ui-thread-io" the devices' I/O workers are stopped, so every transfer runs on the UI
// thread again: the comparison with how the program worked before it had them.
//
// Prints percentiles; the last line is input_to_paint_p99_ms=<n>.

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MainWnd.h"
#include "device/MarovexUSBDevice.h"
#include "hid/HidBackend.h"
#include "sim/SimulatedSetup.h"
#include "uilib/core/UIManager.h"
#include "uilib/host/qt/QtHostWindow.h"
#include "uilib/host/qt/QtUiHost.h"

namespace {

// Watches the main window's widget: input handled, paints started and ended.
class LatencyProbe : public QObject {
 public:
  explicit LatencyProbe(QWidget* widget) : m_widget(widget) { m_clock.start(); }

  void Post(QPoint at) {
    m_posted.push_back(m_clock.nsecsElapsed());
    auto* move = new QMouseEvent(QEvent::MouseMove, QPointF(at), QPointF(at), Qt::NoButton,
                                 Qt::NoButton, Qt::NoModifier);
    QCoreApplication::postEvent(m_widget, move);
  }

  const std::vector<double>& Latencies() const { return m_latencies; }
  int Paints() const { return m_paints; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != m_widget) return false;
    if (event->type() == QEvent::MouseMove && m_handled < m_posted.size()) {
      m_widget->removeEventFilter(this);  // let the widget handle it first
      QCoreApplication::sendEvent(m_widget, event);
      m_widget->installEventFilter(this);
      m_waiting.push_back(m_posted[m_handled++]);
      return true;
    }
    if (event->type() == QEvent::Paint) {
      // Only input handled before this paint began is shown by it.
      const std::vector<qint64> shown = std::move(m_waiting);
      m_waiting.clear();
      m_widget->removeEventFilter(this);
      QCoreApplication::sendEvent(m_widget, event);
      m_widget->installEventFilter(this);
      const qint64 end = m_clock.nsecsElapsed();
      ++m_paints;
      for (qint64 posted : shown) m_latencies.push_back((end - posted) / 1e6);
      return true;
    }
    return false;
  }

 private:
  QWidget* m_widget;
  QElapsedTimer m_clock;
  std::vector<qint64> m_posted;
  size_t m_handled = 0;
  std::vector<qint64> m_waiting;
  std::vector<double> m_latencies;
  int m_paints = 0;
};

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(p / 100.0 * values.size()));
  return values[at];
}

// A settings read of many transfers: every onboard page of the keyboard.
void ReadAllPages(korvalen::CMarovexUSBDevice* keyboard) {
  keyboard->RunIo([keyboard] {
    std::vector<uint8_t> page(512);
    for (uint16_t p = 0; p < 8; ++p)
      keyboard->CommandChannel().ReadPage(page.data(), page.size(), p, 512);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const int movesPerSecond = argc > 2 ? std::max(1, std::atoi(argv[2])) : 25;
  const bool uiThreadIo = argc > 3 && std::string(argv[3]) == "ui-thread-io";
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                  : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  DuiLib::QtUiHost host;
  DuiLib::SetUiHost(&host);

  // The simulation `korvalen --simulate` runs: USB timing and a firmware thread per product.
  std::unique_ptr<korvalen::sim::SimulatedSetup> simulation =
      korvalen::sim::SimulatedSetup::ForProgram();
  simulation->PlugAll();
  std::string error;
  simulation->Apply("unplug", "mouse-cable", &error);
  simulation->Apply("switch-off", "mouse", &error);
  simulation->Apply("plug", "mouse-receiver", &error);
  korvalen::SetHidBackend(simulation->Backend());

  korvalen::AppOptions options;
  options.simulate = true;
  int exitCode = 0;
  {
    korvalen::Application application(host, nullptr, options);
    if (auto early = application.Start()) {
      std::fprintf(stderr, "korvalen_responsiveness: the program did not start\n");
      return 1;
    }
    korvalen::CMainWnd* window = application.MainWindow();
    if (uiThreadIo) {
      // Panels made later (pad, headset) are stopped when they appear.
      QTimer* stopper = new QTimer(&app);
      QObject::connect(stopper, &QTimer::timeout, [window] {
        for (int row = 0; row < korvalen::CMainWnd::kKindRows; ++row)
          for (korvalen::CMarovexUSBDevice* device : window->DevicesOfKind(row))
            device->IoWorker().Stop();
      });
      stopper->start(10);
    }
    auto* native = dynamic_cast<DuiLib::QtHostWindow*>(window->GetHostWindow());
    QWidget* widget = native ? native->GetWidget() : nullptr;
    if (!widget) {
      std::fprintf(stderr, "korvalen_responsiveness: no window\n");
      return 1;
    }
    LatencyProbe probe(widget);
    widget->installEventFilter(&probe);

    // Hover on and off the caption's close button: each move changes what it shows.
    QPoint on(5, 5), off(5, 5);
    if (DuiLib::CControlUI* button = window->GetPaintManager().FindControl("closebtn")) {
      const DuiLib::RECT r = button->GetPos();
      on = QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      off = QPoint(r.left - 40, (r.top + r.bottom) / 2);
    }
    bool onButton = false;
    QTimer moves;
    QObject::connect(&moves, &QTimer::timeout, [&] {
      probe.Post(onButton ? off : on);
      onButton = !onButton;
    });
    QTimer settings;
    QObject::connect(&settings, &QTimer::timeout, [&] {
      for (korvalen::CMarovexUSBDevice* keyboard : window->DevicesOfKind(1))
        if (keyboard->CommandChannel().IsOpen()) ReadAllPages(keyboard);
    });
    // The devices connect and start streaming first.
    QTimer::singleShot(2000, [&] {
      moves.start(1000 / movesPerSecond);
      settings.start(500);
    });
    QTimer::singleShot(2000 + seconds * 1000, [&] {
      moves.stop();
      settings.stop();
      window->Close(0);
    });
    exitCode = application.Run();
    application.Shutdown();

    const std::vector<double>& l = probe.Latencies();
    std::printf("moves=%zu paints=%d\n", l.size(), probe.Paints());
    std::printf("input_to_paint_p50_ms=%.2f\n", Percentile(l, 50));
    std::printf("input_to_paint_p90_ms=%.2f\n", Percentile(l, 90));
    std::printf("input_to_paint_max_ms=%.2f\n", Percentile(l, 100));
    std::printf("input_to_paint_p99_ms=%.2f\n", Percentile(l, 99));
  }
  korvalen::SetHidBackend(nullptr);
  simulation.reset();
  DuiLib::SetUiHost(nullptr);
  return exitCode;
}
