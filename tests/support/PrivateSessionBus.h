#pragma once
// A private session bus for tests: its own dbus-daemon on a socket in a temporary folder, so
// tests never touch the user's bus and may own the program's name.

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <functional>
#include <memory>

namespace korvalen::testing {

// Serves Qt events until `done` holds; the limit only keeps a broken test from hanging.
inline bool ServeUntil(const std::function<bool()>& done, int limitMs = 20000) {
  QElapsedTimer guard;
  guard.start();
  while (!done()) {
    if (guard.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

class PrivateSessionBus {
 public:
  // Starts the daemon; Address() is empty when it could not be started.
  PrivateSessionBus() {
    if (!m_dir.isValid()) return;
    const QString config = m_dir.filePath("bus.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QStringLiteral(
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                   "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n"
                   "  <type>session</type>\n"
                   "  <listen>unix:dir=%1</listen>\n"
                   "  <auth>EXTERNAL</auth>\n"
                   "  <policy context=\"default\">\n"
                   "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "    <allow eavesdrop=\"true\"/>\n"
                   "    <allow own=\"*\"/>\n"
                   "  </policy>\n"
                   "</busconfig>\n")
                   .arg(m_dir.path())
                   .toUtf8());
    file.close();
    m_daemon.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
    if (!m_daemon.waitForStarted()) return;
    if (!ServeUntil([this] { return m_daemon.canReadLine(); })) return;
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
  }
  ~PrivateSessionBus() {
    if (m_daemon.state() == QProcess::NotRunning) return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000)) m_daemon.kill();
    m_daemon.waitForFinished();
  }
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  const QString& Address() const { return m_address; }
  // An environment whose session bus is this one.
  QProcessEnvironment Environment(
      QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const {
    base.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
    return base;
  }

 private:
  QTemporaryDir m_dir;
  QProcess m_daemon;
  QString m_address;
};

}  // namespace korvalen::testing
