// The real program as separate processes: a real window under Xvfb saved to PNG, the
// single-instance rule on a private session bus, and a clean end on SIGTERM.

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <set>

#include "test_program_script.h"

namespace {

using korvalen_qt_test::HaveTool;
using korvalen_qt_test::kWaitForNameFunction;
using korvalen_qt_test::RunResult;
using korvalen_qt_test::RunScript;

// xvfb-run -a picks a free display number, and dbus-run-session gives the program a private bus,
// so the single-instance name cannot meet a running copy.
TEST(ProgramProcess, MainWindowInARealX11WindowIsSavedWithRealContent) {
  if (!HaveTool("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString png = dir.filePath("main.png");
  RunResult run = RunScript(
      "QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1280x800x24' "
      "dbus-run-session -- \"$KORVALEN\" --screenshot=" +
          png,
      dir);
  ASSERT_TRUE(run.finished) << run.output.toStdString();
  // A non-zero exit fails here, before the PNG is read, with the program's merged output as the
  // message.
  ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
  QImage image(png);
  ASSERT_FALSE(image.isNull()) << run.output.toStdString();
  // The saved image must have the window's exact size of 800 × 572.
  EXPECT_EQ(image.width(), 800);
  EXPECT_EQ(image.height(), 572);

  // Sampling every 7th pixel in both directions takes ceil(800/7) × ceil(572/7) = 115 × 82 = 9430
  // points. More than 20 distinct colours among them rules out a blank or flat fill.
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 7)
    for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
  EXPECT_GT(colours.size(), 20u) << "the window looks like a single colour";

  // Caption, device list and device area are drawn where the layout puts them.
  QColor caption = image.pixelColor(300, 10);
  // These three points sit in the caption, the device list and the device area of the layout, and
  // only inequality between neighbours is checked, not any particular colour.
  QColor deviceList = image.pixelColor(100, 300);
  QColor deviceArea = image.pixelColor(600, 520);
  EXPECT_NE(caption.rgb(), deviceList.rgb());
  EXPECT_NE(deviceList.rgb(), deviceArea.rgb());
  // The hint's text leaves light pixels in the middle of the device area.
  int light = 0;
  // The box is 560 × 100 = 56,000 pixels. QColor lightness runs from 0 to 255, so more than 50
  // pixels above 160 are taken as drawn hint text.
  for (int y = 230; y < 330; ++y)
    for (int x = 220; x < 780; ++x)
      if (image.pixelColor(x, y).lightness() > 160) ++light;
  EXPECT_GT(light, 50) << "no hint text drawn in the device area";
}

// On an X11 display the program records through XInput2, and its debug log says so.
TEST(ProgramProcess, OnAnX11DisplayTheLogNamesTheXInput2Capture) {
  // Needs only xvfb-run, because the program runs the same way as in the screenshot test.
  if (!HaveTool("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Unsetting WAYLAND_DISPLAY and setting XDG_SESSION_TYPE=x11 steer the program to its X11
  // capture path. --debug makes it log the choice, and the merged channels put that stderr log
  // into run.output.
  RunResult run = RunScript(
      "unset WAYLAND_DISPLAY; export XDG_SESSION_TYPE=x11; "
      "QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1280x800x24' "
      "dbus-run-session -- \"$KORVALEN\" --simulate --debug --screenshot=" +
          dir.filePath("main.png"),
      dir);
  ASSERT_TRUE(run.finished) << run.output.toStdString();
  ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
  // The exact capture line must appear somewhere in the log.
  EXPECT_TRUE(run.output.contains("input capture: XInput2 (system-wide)"))
      << run.output.toStdString();
}

// The first instance owns the name on a private bus, and the second must hand over to it and exit
// rather than open its own window.
TEST(ProgramProcess, SecondInstanceRaisesTheFirstAndExitsZero) {
  if (!HaveTool("dbus-run-session") || !HaveTool("dbus-send"))
    GTEST_SKIP() << "dbus tools are not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The offscreen platform lets both instances create windows without a display. wait_for_name 200
  // allows up to 10 s. The second instance runs in the foreground, so its status is known before
  // the loop polls first.log for up to 5 s for the raise line. grep -c counts are compared exactly
  // in the expectations.
  const char* script = R"(
    export QT_QPA_PLATFORM=offscreen
    "$KORVALEN" --debug 2> first.log &
    first=$!
    wait_for_name 200
    "$KORVALEN" --debug 2> second.log
    echo "second=$?"
    for i in $(seq 1 100); do grep -q '软件标示 .*0d1d' first.log && break; sleep 0.05; done
    kill -TERM $first
    wait $first
    echo "first=$?"
    grep -c '软件标示 .*0d1d' first.log | sed 's/^/raised=/'
    grep -c '退出测试' first.log | sed 's/^/shutdown=/'
    grep -c 'InitWindow' second.log | sed 's/^/second_windows=/'
  )";
  // Uses the same quoting as the headless test, so the script's single-quoted grep patterns
  // survive bash -c.
  RunResult run =
      RunScript(QString("dbus-run-session -- bash -c '%1'")
                    .arg(QString(QString(kWaitForNameFunction) + script).replace("'", "'\\''")),
                dir);
  ASSERT_TRUE(run.finished) << run.output.toStdString();
  std::string out = run.output.toStdString();
  EXPECT_NE(out.find("owned=yes"), std::string::npos) << out;
  // The second instance must succeed with 0, not fail, even though it never takes the name.
  EXPECT_NE(out.find("second=0"), std::string::npos) << out;
  EXPECT_NE(out.find("first=0"), std::string::npos) << out;
  // raised=1 means exactly one raise line was logged, so one request is not handled twice.
  EXPECT_NE(out.find("raised=1"), std::string::npos) << out;
  EXPECT_NE(out.find("shutdown=1"), std::string::npos) << out;
  // The second log must contain no InitWindow line, showing it left before building a window.
  EXPECT_NE(out.find("second_windows=0"), std::string::npos) << out;
}

}  // namespace
