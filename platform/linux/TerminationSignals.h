#pragma once
// SIGTERM, SIGINT and SIGHUP end the program the way its exit command does (threads stopped,
// files closed), instead of killing it in the middle of a save.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace korvalen {

class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  // `onSignal` runs on the thread that created this object (the UI thread), once per signal.
  explicit TerminationSignals(std::function<void(int)> onSignal, QObject* parent = nullptr);
  ~TerminationSignals() override;

 private:
  void OnReadable();

  std::function<void(int)> onSignal_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace korvalen
