#pragma once
// Runs the program's process tests as shell scripts: the program's path in $KORVALEN and the
// client's in $KORVALENCTL, private XDG folders in a temporary folder (nothing of the user's is
// touched), no session bus of the caller's, and stdout and stderr merged.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace korvalen_qt_test {

struct RunResult {
  int exitCode = -1;
  bool finished = false;
  QString output;
};

inline RunResult RunScript(const QString& script, const QTemporaryDir& dir, int timeoutMs = 60000) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("KORVALEN", KORVALEN_EXECUTABLE);
  env.insert("KORVALENCTL", KORVALENCTL_EXECUTABLE);
  env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  env.insert("XDG_DATA_HOME", dir.filePath("data"));
  env.remove("DBUS_SESSION_BUS_ADDRESS");
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(dir.path());
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start("bash", {"-c", script});
  RunResult result;
  if (!process.waitForStarted()) return result;
  result.finished = process.waitForFinished(timeoutMs);
  if (!result.finished) {
    process.kill();
    process.waitForFinished();
  }
  result.exitCode = process.exitCode();
  result.output = QString::fromUtf8(process.readAll());
  return result;
}

// A shell function for the scripts: `wait_for_name N` waits up to N × 50 ms for the program to
// own its bus name and prints owned=yes or owned=no.
inline constexpr char kWaitForNameFunction[] = R"SH(
  wait_for_name() {
    owned=no
    for i in $(seq 1 "$1"); do
      if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
           org.freedesktop.DBus.NameHasOwner string:org.korvalen.KORVALEN 2>/dev/null \
           | grep -q 'boolean true'; then owned=yes; break; fi
      sleep 0.05
    done
    echo "owned=$owned"
  }
)SH";

inline bool HaveTool(const char* name) {
  return !QStandardPaths::findExecutable(name).isEmpty();
}

}  // namespace korvalen_qt_test
