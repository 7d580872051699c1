// korvalenctl against a running `korvalen --simulate --headless`: what the simulated products
// report in their status records reaches `korvalenctl power` through the program's polling, and
// the mouse's system settings change only through values the page takes.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "test_program_script.h"

namespace {

using korvalen_qt_test::HaveTool;
using korvalen_qt_test::RunResult;
using korvalen_qt_test::RunScript;

// wait_power polls up to 300 × 50 ms, and grep -qx needs the whole line to match. On a timeout it
// prints a "timeout" marker followed by the current `ctl power` output, so a failing expectation
// shows what was reported instead. Startup waits up to 20 s for `profile mouse list` to answer.
// The nokia, headset and refused double-click calls send stderr to stdout, so their messages land
// in the output. `tr -s " "` squeezes the device list's padding to single spaces so the expected
// lines can be exact.
constexpr char kScript[] = R"SH(
  unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_CURRENT_DESKTOP
  export HOME="$PWD/home"; mkdir -p "$HOME"
  ctl() { "$KORVALENCTL" "$@"; }
  # Waits up to 15 s (three polls) for `ctl power $1` to print the line $2.
  wait_power() { for i in $(seq 1 300); do
      ctl power "$1" 2>/dev/null | grep -qx "$2" && { echo "$1 $2"; return 0; }
      sleep 0.05; done; echo "timeout $1 $2"; ctl power "$1"; return 1; }
  "$KORVALEN" --simulate --headless 2> program.log &
  pid=$!
  for i in $(seq 1 400); do ctl profile mouse list > /dev/null 2>&1 && break; sleep 0.05; done
  ctl sim mousepad battery 64; echo "battery=$?"
  ctl sim mousepad phone samsung; echo "phone=$?"
  wait_power mousepad "phone: samsung"
  wait_power mousepad "battery: 64"
  wait_power mousepad "charging: charging"
  ctl sim mousepad phone off
  wait_power mousepad "phone: none"
  ctl sim keyboard battery 42
  ctl sim keyboard charging off
  wait_power keyboard "battery: 42"
  wait_power keyboard "charging: battery"
  ctl sim mousepad phone nokia 2>&1; echo "nokia=$?"
  ctl sim headset battery 5 2>&1; echo "headset=$?"
  ctl mouse system --pointer-speed 12 --scroll-page on; echo "system=$?"
  ctl mouse system --double-click 5 2>&1; echo "refused=$?"
  ctl mouse system
  # The mouse moves to its receiver: its battery shows in the device list until the receiver
  # loses it.
  ctl sim plug mouse-receiver
  ctl sim unplug mouse-cable
  ctl sim mouse battery 37
  wait_power mouse "battery: 37"
  for i in $(seq 1 300); do ctl devices | grep -q "^mouse .*receiver battery 37%" && break; sleep 0.05; done
  ctl devices | grep "^mouse " | tr -s " "
  ctl sim switch-off mouse
  for i in $(seq 1 300); do ctl devices | grep -q "^mouse .*absent" && break; sleep 0.05; done
  ctl devices | grep "^mouse " | tr -s " "
  kill -TERM $pid; wait $pid; echo "exit=$?"
)SH";

// The appended newline forces the match to end at a line end, but the start is not anchored. That
// is why "mousepad battery: 64" matches the line wait_power echoes.
void ExpectLine(const std::string& out, const std::string& line) {
  EXPECT_NE(out.find(line + "\n"), std::string::npos) << "missing \"" << line << "\" in\n" << out;
}

// Only dbus-run-session is checked, because this script drives everything through korvalenctl and
// never calls dbus-send.
TEST(ProgramPower, SimulatedStatusRecordsReachKorvalenctlThroughPolling) {
  if (!HaveTool("dbus-run-session")) GTEST_SKIP() << "dbus-run-session is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The timeout is raised to 120 s because the script chains many polling waits of up to 15 s
  // each.
  RunResult run = RunScript(
      QString("dbus-run-session -- bash -c '%1'").arg(QString(kScript).replace("'", "'\\''")), dir,
      120000);
  ASSERT_TRUE(run.finished) << run.output.toStdString();
  const std::string out = run.output.toStdString();
  // Each line is searched for separately, so their order is not checked. "double-click: 500" shows
  // that the refused value 5 left the earlier setting in place, while pointer-speed 12 and
  // scroll-page on were taken. The two device-list lines show the receiver battery appearing, and
  // then "absent" with "-" once the mouse is switched off.
  for (const char* line : {"battery=0",
                           "phone=0",
                           "mousepad phone: samsung",
                           "mousepad battery: 64",
                           "mousepad charging: charging",
                           "mousepad phone: none",
                           "keyboard battery: 42",
                           "keyboard charging: battery",
                           "mouse battery: 37",
                           "mouse present receiver battery 37% profile profile1",
                           "mouse absent - battery - profile profile1",
                           "nokia=1",
                           "headset=1",
                           "system=0",
                           "korvalenctl: mouse: double-click takes 200 to 900, not 5",
                           "refused=1",
                           "pointer-speed: 12",
                           "scroll-page: on",
                           "double-click: 500",
                           "exit=0"})
    ExpectLine(out, line);
}

}  // namespace
