// The program without a display: `--headless` serves the session bus with the simulated devices
// and ends cleanly on SIGTERM; without --headless it refuses to start with one line of advice.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "test_program_script.h"

namespace {

using korvalen_qt_test::HaveTool;
using korvalen_qt_test::kWaitForNameFunction;
using korvalen_qt_test::RunResult;
using korvalen_qt_test::RunScript;

// Every variable through which Qt could find a display is removed.
constexpr char kNoDisplay[] = R"(
  unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
  export HOME="$PWD/home"
  mkdir -p "$HOME"
)";

// Skips rather than fails when either D-Bus tool is missing, because the script needs a private
// session bus and uses dbus-send both to wait for the name and to make every call.
TEST(ProgramHeadless, ServesTheBusWithoutADisplayAndEndsOnSigterm) {
  if (!HaveTool("dbus-run-session") || !HaveTool("dbus-send"))
    GTEST_SKIP() << "dbus tools are not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // wait_for_name 400 allows up to 400 × 50 ms = 20 s for startup. Each of the three rounds echoes
  // a marker only when grep finds the expected reply. Counting '/platforms/' lines in
  // /proc/$pid/maps counts the mapped Qt platform plug-ins, and `wait $pid` hands back the
  // program's own exit status after SIGTERM.
  const char* script = R"(
    "$KORVALEN" --simulate --headless --debug 2> headless.log &
    pid=$!
    wait_for_name 400
    # The bus keeps answering while the program runs: the simulator and the program object.
    for i in 1 2 3; do
      dbus-send --session --print-reply --reply-timeout=5000 --dest=org.korvalen.KORVALEN \
        /KORVALEN/Simulator org.korvalen.KORVALEN.Simulator.Simulate \
        string:unplug string:mouse-cable | grep -q 'boolean true' && echo "unplug=ok"
      dbus-send --session --print-reply --reply-timeout=5000 --dest=org.korvalen.KORVALEN \
        /KORVALEN/Simulator org.korvalen.KORVALEN.Simulator.Simulate \
        string:plug string:mouse-cable | grep -q 'boolean true' && echo "plug=ok"
      dbus-send --session --print-reply --reply-timeout=5000 --dest=org.korvalen.KORVALEN \
        /KORVALEN org.korvalen.KORVALEN.GetDeviceSummary | grep -q 'array of bytes' \
        && echo "summary=ok"
      sleep 0.3
    done
    kill -0 $pid 2>/dev/null && echo "alive=yes"
    # No display plug-in was ever loaded: only QCoreApplication runs.
    grep -c '/platforms/' /proc/$pid/maps | sed 's/^/platform_plugins=/'
    kill -TERM $pid
    wait $pid
    echo "exit=$?"
    grep -c '退出测试' headless.log | sed 's/^/shutdown=/'
  )";
  // kNoDisplay runs in the outer bash, before dbus-run-session, so the unset variables and the
  // exported HOME reach the inner shell. Replacing ' with '\'' lets the script's own quoted grep
  // patterns survive inside the single-quoted bash -c argument. The wait_for_name function is
  // prepended so the inner shell, which owns the private bus, can call it.
  RunResult run = RunScript(
      QString("%1 dbus-run-session -- bash -c '%2'")
          .arg(kNoDisplay, QString(QString(kWaitForNameFunction) + script).replace("'", "'\\''")),
      dir);
  // finished is false only when RunScript's 60 s default timeout killed the script, and the
  // partial output is shown then.
  ASSERT_TRUE(run.finished) << run.output.toStdString();
  const std::string out = run.output.toStdString();
  // owned=yes proves the name was taken before the first call was made, so a failed call cannot be
  // blamed on a slow start.
  EXPECT_NE(out.find("owned=yes"), std::string::npos) << out;
  // Two complete rounds in a row must appear, so a single round that fails at the edges still
  // passes, but the bus must keep answering across consecutive rounds.
  EXPECT_NE(out.find("unplug=ok\nplug=ok\nsummary=ok\nunplug=ok\nplug=ok\nsummary=ok\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("alive=yes"), std::string::npos) << out;
  // Zero mapped platform plug-ins shows that no display plug-in was loaded.
  EXPECT_NE(out.find("platform_plugins=0"), std::string::npos) << out;
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  // The shutdown log line must appear exactly once, which rules out both a missing and a repeated
  // shutdown.
  EXPECT_NE(out.find("shutdown=1"), std::string::npos) << out;
}

// Needs no bus tools, because every case here is expected to end before any bus is used.
TEST(ProgramHeadless, WithoutADisplayOrHeadlessItSaysSoInOneLineAndExitsOne) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // `wc -l` counts newline characters, so lines=1 means exactly one terminated line of advice.
  // err.txt is then printed into the output so its text can be checked.
  const char* script = R"(
    "$KORVALEN" --simulate > out.txt 2> err.txt
    echo "exit=$?"
    wc -l < err.txt | sed 's/^/lines=/'
    wc -c < out.txt | sed 's/^/out_bytes=/'
    cat err.txt
    QT_QPA_PLATFORM=xcb "$KORVALEN" 2> err2.txt
    echo "xcb_exit=$?"
    wc -l < err2.txt | sed 's/^/xcb_lines=/'
    "$KORVALEN" --version
    echo "version_exit=$?"
    "$KORVALEN" --headless --screenshot=x.png 2> usage.txt
    echo "screenshot_exit=$?"
  )";
  // No dbus-run-session is used here, and RunScript has already removed DBUS_SESSION_BUS_ADDRESS,
  // so the program finds neither a display nor a session bus.
  RunResult run = RunScript(QString(kNoDisplay) + script, dir);
  ASSERT_TRUE(run.finished) << run.output.toStdString();
  const std::string out = run.output.toStdString();
  // The three markers must be adjacent and in this order: exit code 1, one line on stderr, and
  // nothing at all on stdout.
  EXPECT_NE(out.find("exit=1\nlines=1\nout_bytes=0\n"), std::string::npos) << out;
  // Matches the catted advice line, which must name the --headless option.
  EXPECT_NE(out.find("--headless"), std::string::npos) << out;
  // Even when xcb is forced, having no DISPLAY must end the same way, with code 1 and one line.
  EXPECT_NE(out.find("xcb_exit=1\nxcb_lines=1\n"), std::string::npos) << out;
  // KORVALEN_VERSION comes from the build, and the version line must be followed directly by its
  // exit status.
  EXPECT_NE(out.find(std::string("korvalen ") + KORVALEN_VERSION + "\nversion_exit=0"),
            std::string::npos)
      << out;
  // Combining --headless with --screenshot is expected to exit with 2. Its message goes to
  // usage.txt and is not checked.
  EXPECT_NE(out.find("screenshot_exit=2"), std::string::npos) << out;
}

}  // namespace
