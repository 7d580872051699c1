#pragma once
// Shared pieces of the Qt host tests: a fixture that installs a QtUiHost, event-loop pumping
// with a guard timer (no test asserts how long anything took), and a window that records the
// messages it receives.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <vector>

#include "uilib/core/UIWindow.h"
#include "uilib/host/qt/QtUiHost.h"

namespace korvalen_qt_test {

// Runs the event loop until done() holds; the guard only stops a test that would hang.
inline bool PumpUntil(const std::function<bool()>& done, int guardMs = 5000) {
  if (done()) return true;
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(1);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  poll.start();
  guard.start(guardMs);
  loop.exec();
  return done();
}

// Lets queued work and timers run for a while (for checks that something does NOT happen).
inline void PumpFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs deferred deletions of widgets the host handed back to Qt.
inline void FlushDeferredDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

struct RecordedMessage {
  DuiLib::UINT msg;
  DuiLib::WPARAM wParam;
  DuiLib::LPARAM lParam;
};

// A bare library window: records every message, paints two known colours.
class RecordingWindow : public DuiLib::CWindowWnd {
 public:
  static constexpr DuiLib::ARGB kBackground = 0xFF204080;
  static constexpr DuiLib::ARGB kMark = 0xFFFF0000;

  std::string GetWindowClassName() const override { return "QtHostTestWindow"; }
  void DoPaint(DuiLib::IRenderContext& ctx, const DuiLib::RECT& rcPaint) override {
    ++paints;
    const DuiLib::RECT bounds = GetWindowRect();
    ctx.FillRect(DuiLib::RECT{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top},
                 kBackground);
    ctx.FillRect(DuiLib::RECT{10, 10, 30, 30}, kMark);
  }

  int Count(DuiLib::UINT msg) const {
    int n = 0;
    for (const RecordedMessage& m : messages) n += m.msg == msg ? 1 : 0;
    return n;
  }
  const RecordedMessage* Last(DuiLib::UINT msg) const {
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
      if (it->msg == msg) return &*it;
    }
    return nullptr;
  }
  // Messages of the given kinds, in arrival order.
  std::vector<RecordedMessage> Only(std::initializer_list<DuiLib::UINT> kinds) const {
    std::vector<RecordedMessage> out;
    for (const RecordedMessage& m : messages) {
      for (DuiLib::UINT k : kinds) {
        if (m.msg == k) out.push_back(m);
      }
    }
    return out;
  }

  std::vector<RecordedMessage> messages;
  std::function<DuiLib::LRESULT(DuiLib::UINT, DuiLib::WPARAM, DuiLib::LPARAM)> onMessage;
  int paints = 0;

 protected:
  DuiLib::LRESULT HandleMessage(DuiLib::UINT msg, DuiLib::WPARAM wParam,
                                DuiLib::LPARAM lParam) override {
    messages.push_back(RecordedMessage{msg, wParam, lParam});
    if (onMessage) {
      const DuiLib::LRESULT r = onMessage(msg, wParam, lParam);
      if (r != 0) return r;
    }
    return CWindowWnd::HandleMessage(msg, wParam, lParam);
  }
};

class QtHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = DuiLib::GetUiHost();
    DuiLib::SetUiHost(&host);
  }
  void TearDown() override {
    FlushDeferredDeletes();
    DuiLib::SetUiHost(m_previous);
  }

  DuiLib::QtUiHost host;

 private:
  DuiLib::IUiHost* m_previous = nullptr;
};

}  // namespace korvalen_qt_test
