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
// With "save-to-keyboard" the keyboard's load is save to keyboard instead of the settings read:
// eight macros that fill its macro memory, assigned to keys, written again as soon as the last
// save has reached the keyboard; each save's time from the click to the last transfer is
// reported as save_to_keyboard_*_ms.
//
// With "recording" the keyboard's macro page is shown with a macro selected and recording is
// started in the record-time mode through the record button, while 1000 pointer moves a second,
// a right click and a key stroke every 100 ms are made: under an X server (xcb) through XTEST on
// a connection of the generator's own, in a corner of the screen away from the window, and seen
// by the program's own input capture; with "synthetic-capture", or without an X server, by a
// capture double that posts every one of them, moves included, to the UI thread as the real
// backends post what they report. The rows recorded by the end are printed as recorded_rows.
//
// Prints percentiles; the last line is input_to_paint_p99_ms=<n>.

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MainWnd.h"
#include "bench/SyntheticInputCapture.h"
#include "device/KeyboardMacroImage.h"
#include "device/MarovexKeyboardDevice.h"
#include "device/MarovexUSBDevice.h"
#include "hid/HidBackend.h"
#include "macro/MacroFile.h"
#include "macro/MacroList.h"
#include "sim/SimulatedSetup.h"
#include "ui/MacroControlUI.h"
#include "uilib/controls/UIList.h"
#include "uilib/controls/UIOption.h"
#include "uilib/core/UIManager.h"
#include "uilib/host/qt/QtHostWindow.h"
#include "uilib/host/qt/QtUiHost.h"

#ifdef KORVALEN_BENCH_XTEST
#include "bench/XTestInputGenerator.h"
#endif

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

// Eight macros, grown one event at a time until one more would not fit the keyboard's memory,
// on keys 22 to 29. False when the keyboard is not ready for it.
bool FillMacroMemory(korvalen::CMarovexKeyboardDevice* keyboard) {
  using namespace korvalen;
  if (!keyboard->IsProfileLoaded() || !keyboard->KeyTables()) return false;
  constexpr size_t kMacroUnitsByte = 6;  // of the device information
  const size_t capacity = kMacroMemoryUnit * keyboard->DeviceInfo()[kMacroUnitsByte];
  std::vector<std::vector<MacroEvent>> macros(8);
  for (size_t i = 0;; i = (i + 1) % macros.size()) {
    const bool down = macros[i].size() % 2 == 0;
    macros[i].push_back({.type = kMacroKey, .button = 0x04, .down = down, .delay = 20});
    if (MacroImageLength(macros) > capacity) {
      macros[i].pop_back();
      break;
    }
  }
  const std::string folder = keyboard->UserDataFolder();
  CMacroList list;
  for (size_t i = 0; i < macros.size(); ++i) {
    const std::string id = "2026_01_01_00_00_00_00" + std::to_string(i);
    const std::string name = "Full " + std::to_string(i);
    list.Append(name, id);
    if (WriteMacroFile(MacroFilePath(folder, id), MacroFileDocument(name, id, macros[i])) != 0)
      return false;
    if (!keyboard->SetKeyAssignment(22 + int(i), {uint16_t(22 + i), 0x70, uint8_t(i), 0}))
      return false;
  }
  std::printf("macro_image_bytes=%zu of %zu\n", MacroImageLength(macros), capacity);
  return WriteMacroList(folder, list, JsonFileState::Absent) == 0;
}

constexpr int kKeyboardRow = 1;
constexpr int kMacroTab = 3;
constexpr int kRecordMovesPerSecond = 1000;
constexpr int kRecordStrokeEveryMs = 100;

// Shows the keyboard's macro page with a macro selected (one is made when there is none) and
// clicks the record button in the record-time mode. Null until the keyboard is ready for it.
korvalen::CMacroControlUI* StartRecordingOnKeyboard(korvalen::CMainWnd* window) {
  using namespace korvalen;
  CMarovexKeyboardDevice* keyboard = nullptr;
  for (CMarovexUSBDevice* device : window->DevicesOfKind(kKeyboardRow))
    if (auto* k = dynamic_cast<CMarovexKeyboardDevice*>(device); k && k->IsProfileLoaded())
      keyboard = k;
  if (!keyboard) return nullptr;
  window->ShowEntry(kKeyboardRow, true, true);
  keyboard->SetFunctionPage(kMacroTab);
  CMacroControlUI* panel = CMainWnd::MacroPanelOf(keyboard);
  if (!panel) return nullptr;
  if (panel->MacroNames().empty()) {
    const std::string folder = keyboard->UserDataFolder();
    const std::string id = "2026_01_01_00_00_00_000";
    CMacroList list;
    list.Append("Recorded", id);
    if (WriteMacroFile(MacroFilePath(folder, id), MacroFileDocument("Recorded", id, {})) != 0 ||
        WriteMacroList(folder, list, JsonFileState::Absent) != 0)
      return nullptr;
    panel->ReloadMacroList();
  }
  panel->SelectMacro(0);
  if (DuiLib::CControlUI* c = keyboard->FindSubControl("macro_check_time"))
    if (auto* fixed = static_cast<DuiLib::COptionUI*>(c->GetInterface("Option")))
      fixed->Selected(false);
  DuiLib::CControlUI* record = keyboard->FindSubControl("macro_btn_starredio");
  if (!record || !record->Activate() || !window->IsRecording()) return nullptr;
  return panel;
}

int RecordedRows(korvalen::CMacroControlUI* panel) {
  DuiLib::CControlUI* c = panel ? panel->FindSubControl("macro_action_list") : nullptr;
  auto* list = c ? static_cast<DuiLib::CListUI*>(c->GetInterface("List")) : nullptr;
  return list ? list->GetCount() : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const int movesPerSecond = argc > 2 ? std::max(1, std::atoi(argv[2])) : 25;
  bool uiThreadIo = false, saveToKeyboard = false, recording = false, syntheticCapture = false;
  for (int i = 3; i < argc; ++i) {
    uiThreadIo |= std::string(argv[i]) == "ui-thread-io";
    saveToKeyboard |= std::string(argv[i]) == "save-to-keyboard";
    recording |= std::string(argv[i]) == "recording";
    syntheticCapture |= std::string(argv[i]) == "synthetic-capture";
  }
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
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
#ifndef KORVALEN_BENCH_XTEST
  syntheticCapture = true;
#endif
  if (recording && QGuiApplication::platformName() != "xcb") syntheticCapture = true;
  {
    // Outlives the window, which holds it while recording.
    std::unique_ptr<korvalen::SyntheticInputCapture> synthetic;
    if (recording && syntheticCapture)
      synthetic = std::make_unique<korvalen::SyntheticInputCapture>(
          [&host](std::function<void()> task) { host.PostToUi(std::move(task)); },
          kRecordMovesPerSecond, kRecordStrokeEveryMs);
#ifdef KORVALEN_BENCH_XTEST
    std::unique_ptr<korvalen::XTestInputGenerator> generator;
#endif
    korvalen::Application application(host, nullptr, options);
    if (auto early = application.Start()) {
      std::fprintf(stderr, "korvalen_responsiveness: the program did not start\n");
      return 1;
    }
    korvalen::CMainWnd* window = application.MainWindow();
    if (synthetic) window->SetInputCapture(synthetic.get());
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
    QElapsedTimer saveClock;
    saveClock.start();
    std::vector<double> saves;
    bool filled = false, saving = false;
    QObject::connect(&settings, &QTimer::timeout, [&] {
      for (korvalen::CMarovexUSBDevice* device : window->DevicesOfKind(1)) {
        if (!device->CommandChannel().IsOpen()) continue;
        auto* keyboard = dynamic_cast<korvalen::CMarovexKeyboardDevice*>(device);
        if (!saveToKeyboard || !keyboard) {
          ReadAllPages(device);
          continue;
        }
        if (saving || !(filled = filled || FillMacroMemory(keyboard))) continue;
        // The click's own path; the empty job after it ends when the save's transfers have.
        saving = true;
        const qint64 start = saveClock.nsecsElapsed();
        if (keyboard->SaveToKeyboard() != 0) std::fprintf(stderr, "save to keyboard failed\n");
        keyboard->RunIo(nullptr, [&, start] {
          saves.push_back((saveClock.nsecsElapsed() - start) / 1e6);
          saving = false;
        });
      }
    });
    korvalen::CMacroControlUI* recordingPanel = nullptr;
    int recordedRows = -1;
    auto measure = [&] {
      moves.start(1000 / movesPerSecond);
      settings.start(saveToKeyboard ? 10 : 500);
      QTimer::singleShot(seconds * 1000, [&] {
        moves.stop();
        settings.stop();
        if (recordingPanel) {
          recordedRows = RecordedRows(recordingPanel);
#ifdef KORVALEN_BENCH_XTEST
          if (generator) generator->Stop();
#endif
          window->StopRecording();
        }
        window->Close(0);
      });
    };
    // Polls until the keyboard's macro page can record, for at most ten seconds.
    QTimer recordStarter;
    int recordTries = 0;
    QObject::connect(&recordStarter, &QTimer::timeout, [&] {
      recordingPanel = StartRecordingOnKeyboard(window);
      if (!recordingPanel && ++recordTries < 200) return;
      recordStarter.stop();
      if (!recordingPanel) {
        std::fprintf(stderr, "korvalen_responsiveness: recording did not start\n");
        window->Close(0);
        return;
      }
#ifdef KORVALEN_BENCH_XTEST
      if (!syntheticCapture) {
        generator = std::make_unique<korvalen::XTestInputGenerator>(
            std::string(), kRecordMovesPerSecond, kRecordStrokeEveryMs,
            korvalen::XTestInputGenerator::Area{10, 10, 100});
        std::string error;
        if (!generator->Start(&error)) {
          std::fprintf(stderr, "korvalen_responsiveness: XTEST: %s\n", error.c_str());
          window->Close(0);
          return;
        }
      }
#endif
      measure();
    });
    // The devices connect and start streaming first.
    QTimer::singleShot(2000, [&] {
      if (recording)
        recordStarter.start(50);
      else
        measure();
    });
    exitCode = application.Run();
    application.Shutdown();

    const std::vector<double>& l = probe.Latencies();
    std::printf("moves=%zu paints=%d\n", l.size(), probe.Paints());
    if (recording) {
      std::printf("recording_capture=%s\n", syntheticCapture ? "synthetic" : "xinput2-xtest");
      uint64_t sentMoves = 0, sentStrokes = 0;
      if (synthetic) {
        sentMoves = synthetic->PostedMoves();
        sentStrokes = synthetic->PostedStrokes();
      }
#ifdef KORVALEN_BENCH_XTEST
      if (generator) {
        sentMoves = generator->SentMoves();
        sentStrokes = generator->SentStrokes();
      }
#endif
      std::printf("recording_input_moves=%llu presses_and_releases=%llu\n",
                  static_cast<unsigned long long>(sentMoves),
                  static_cast<unsigned long long>(sentStrokes));
      std::printf("recorded_rows=%d\n", recordedRows);
    }
    if (saveToKeyboard) {
      std::printf("saves=%zu\n", saves.size());
      std::printf("save_to_keyboard_p50_ms=%.1f\n", Percentile(saves, 50));
      std::printf("save_to_keyboard_max_ms=%.1f\n", Percentile(saves, 100));
    }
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
