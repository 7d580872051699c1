// korvalenctl against a running `korvalen --simulate --headless` on a private session bus: what
// a script changes lands in the profile files as the window's buttons would leave them and
// reaches the simulated product; refusals exit 1 and change nothing; calls racing with
// hot-plugs of the same product never bring the program down.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "test_program_script.h"

namespace {

using korvalen_qt_test::HaveTool;
using korvalen_qt_test::RunResult;
using korvalen_qt_test::RunScript;

// Starts the program without a display, waits until the mouse pad's profiles answer, and
// defines the helpers the scripts share.
constexpr char kStart[] = R"SH(
  unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
  export HOME="$PWD/home"; mkdir -p "$HOME"
  ctl() { "$KORVALENCTL" "$@"; }
  # The colour of the pad's first LED in the simulated firmware's live frame.
  led0() { ctl sim dump mousepad frame | python3 -c \
    'import json,sys; print("%d,%d,%d" % tuple(json.load(sys.stdin)["leds"][0]))'; }
  # Waits up to 10 s for the first LED to show $1 (a python condition on r, g, b).
  wait_led() { for i in $(seq 1 200); do
      c=$(led0); r=${c%%,*}; b=${c##*,}; g=${c#*,}; g=${g%,*}
      python3 -c "import sys; r,g,b=$r,$g,$b; sys.exit(0 if ($1) else 1)" && { echo "$c"; return 0; }
      sleep 0.05; done; echo "timeout $c"; return 1; }
  list="$XDG_DATA_HOME/KORVALEN/MousePad/ProfileList.ini"
  "$KORVALEN" --simulate --headless 2> program.log &
  pid=$!
  for i in $(seq 1 400); do ctl profile mousepad list > /dev/null 2>&1 && break; sleep 0.05; done
)SH";

// alive=yes is printed only if the program still exists once the test body is done. `wait` then
// yields its exit status after SIGTERM.
constexpr char kStop[] = R"SH(
  kill -0 $pid 2>/dev/null && echo "alive=yes"
  kill -TERM $pid; wait $pid; echo "exit=$?"
)SH";

// The start, body and stop run as one inner shell under the private bus, so the body can use ctl,
// led0, wait_led, $list and $pid. Quotes are escaped as in the other tests, and the timeout is
// raised to 120 s for the polling loops.
RunResult RunWithProgram(const QString& body, const QTemporaryDir& dir) {
  const QString script = QString(kStart) + body + kStop;
  return RunScript(
      QString("dbus-run-session -- bash -c '%1'").arg(QString(script).replace("'", "'\\''")), dir,
      120000);
}

// python3 is required because led0, wait_led and most bodies parse JSON with it.
bool HaveTools() {
  return HaveTool("dbus-run-session") && HaveTool("python3");
}

// The appended newline forces a match to end at a line end. The start is not anchored, so a line
// may match the tail of a longer one.
void ExpectLine(const std::string& out, const std::string& line) {
  EXPECT_NE(out.find(line + "\n"), std::string::npos) << "missing \"" << line << "\" in\n" << out;
}

// wait_led splits led0's "r,g,b" output with parameter expansions. For c=255,0,0 this gives
// r=${c%%,*}=255, b=${c##*,}=0, and g=${c#*,}="0,0", then ${g%,*}=0, before python checks the
// condition. Green is set on profile1, then `add` creates profile2 and selects it (profileselect
// 1). The selected profile's colour is then set to red, and switching back and forth shows each
// profile keeps its own colour on the product.
TEST(ProgramScripting, DevicesProfilesAndLightReachFilesAndProduct) {
  if (!HaveTools()) GTEST_SKIP() << "dbus-run-session or python3 is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  RunResult run = RunWithProgram(R"SH(
    ctl devices --json | python3 -c 'import json,sys
d = json.load(sys.stdin); print("kinds=" + ",".join(x["kind"] for x in d))
print("present=" + ",".join(str(x["present"]).lower() for x in d))'
    ctl light mousepad --mode static --colour 00FF00 --brightness 4; echo "green=$?"
    ctl profile mousepad add; echo "add=$?"
    python3 -c 'import json,sys; l = json.load(open(sys.argv[1]))
print("entries=%d select=%d" % (len(l["profilelist"]), l["profileselect"]))
print("names=" + ",".join(e["profilename"] for e in l["profilelist"]))' "$list"
    ctl profile mousepad list --json | python3 -c 'import json,sys
print("selected=" + [p["name"] for p in json.load(sys.stdin) if p["selected"]][0])'
    ctl light mousepad --mode static --colour FF0000 --brightness 4; echo "red=$?"
    wait_led "r > 200 and g == 0 and b == 0" > /dev/null && echo "frame=red"
    ctl profile mousepad select profile1; echo "select1=$?"
    wait_led "g > 200 and r == 0 and b == 0" > /dev/null && echo "frame=green"
    python3 -c 'import json,sys; print("recorded=%d" % json.load(open(sys.argv[1]))["profileselect"])' "$list"
    ctl profile mousepad select profile2; echo "select2=$?"
    wait_led "r > 200 and g == 0 and b == 0" > /dev/null && echo "frame=red-again"
  )SH",
                                 dir);
  ASSERT_TRUE(run.finished) << run.output.toStdString();
  const std::string out = run.output.toStdString();
  // recorded=0 shows that selecting profile1 was written into ProfileList.ini as index 0, and not
  // only applied to the product.
  for (const char* line :
       {"kinds=keyboard,mouse,mousepad,headset", "present=true,true,true,true", "green=0",
        "profile2", "add=0", "entries=2 select=1", "names=profile1,profile2", "selected=profile2",
        "red=0", "frame=red", "select1=0", "frame=green", "recorded=0", "select2=0",
        "frame=red-again", "alive=yes", "exit=0"})
    ExpectLine(out, line);
}

// The key positions are found by the factory codes of A and F5 before the keymap changes. After
// save, the script polls up to 10 s until those two positions hold the new codes. The key is set
// as lowercase "a" but read back under "A", so listA=70-00-00/door also shows the lowercase name
// reaching key A.
TEST(ProgramScripting, KeysSetToAMacroAndAMediaKeyReachTheKeyboardsKeyMap) {
  if (!HaveTools()) GTEST_SKIP() << "dbus-run-session or python3 is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // sim dump macros prints the first two bytes as hex and byte 4 as the macro count. `ctl key
  // headset list` and the unknown macro "Window" must both be refused with 1.
  RunResult run = RunWithProgram(R"SH(
    for i in $(seq 1 400); do ctl key keyboard list > /dev/null 2>&1 && break; sleep 0.05; done
    python3 -c 'import json; json.dump({"MacroName": "Door", "Guid": "2026_01_01_00_00_00_000",
      "Events": [{"Type": 10, "Button": 4, "Action": a, "Delay": "10"} for a in ("down", "up")]},
      open("door.mac", "w"))'
    ctl macro keyboard import door.mac; echo "import=$?"
    ctl macro keyboard list
    # The key positions, found by the factory codes of A and F5 before they change.
    codes() { ctl sim dump keyboard keymap | python3 -c 'import json,sys; print(" ".join(json.load(sys.stdin)["codes"]))'; }
    at() { python3 -c 'import sys; print(sys.argv[2:].index(sys.argv[1]))' "$@"; }
    before=$(codes); posA=$(at 20-00-04 $before); posF5=$(at 20-00-3E $before)
    ctl key keyboard set a macro:Door; echo "setA=$?"
    ctl key keyboard set F5 media_play; echo "setF5=$?"
    ctl key keyboard save; echo "save=$?"
    for i in $(seq 1 200); do
      now=($(codes)); [ "${now[$posA]}" = 70-00-00 ] && [ "${now[$posF5]}" = 30-CD-00 ] && break
      sleep 0.05; done
    echo "keymapA=${now[$posA]} keymapF5=${now[$posF5]}"
    ctl sim dump keyboard macros | python3 -c 'import json,sys; b = json.load(sys.stdin)["bytes"]
print("macros=%02X%02X count=%d" % (b[0], b[1], b[4]))'
    ctl key keyboard list --json | python3 -c 'import json,sys
k = {e["name"]: e for e in json.load(sys.stdin)}; print("listA=%s/%s" % (k["A"]["code"], k["A"]["text"]))'
    ctl keyboard settings --six-key on; echo "six=$?"
    ctl keyboard settings | grep six-key
    ctl key headset list 2>&1; echo "headset=$?"
    ctl mouse settings --stage0-cpi 800 --stage1-cpi 1600 --stage2-cpi 3200 --report-rate 1000
    echo "mset=$?"
    for i in $(seq 1 200); do
      stages=$(ctl sim dump mouse params | python3 -c 'import json,sys; d = json.load(sys.stdin)
print("%d/%s" % (d["reportRate"], ",".join(str(s["cpi"]) for s in d["stages"][:3])))')
      [ "$stages" = 3/800,1600,3200 ] && break; sleep 0.05; done
    echo "mouse=$stages"
    ctl key keyboard set A macro:Window 2>&1; echo "window=$?"
  )SH",
                                 dir);
  // Each marker is searched for separately, so a timeout in a polling loop shows up as a
  // mismatched value line, not as a hang.
  ASSERT_TRUE(run.finished) << run.output.toStdString();
  const std::string out = run.output.toStdString();
  for (const char* line :
       // An imported macro is named after its file.
       {"door", "import=0", "1  door", "setA=0", "setF5=0", "save=0",
        "keymapA=70-00-00 keymapF5=30-CD-00", "macros=AA55 count=1", "listA=70-00-00/door", "six=0",
        "six-key: on", "korvalenctl: headset: the headset has no keys", "headset=1", "mset=0",
        // Report rate option 3 (1000 Hz) and the stages in counts per inch, as the mouse has them.
        "mouse=3/800,1600,3200", "window=1", "alive=yes", "exit=0"})
    ExpectLine(out, line);
}

// Gun 2 gets six events. The loop waits up to 10 s until the simulated mouse reports six, printing
// -1 while its recoil data is not valid. Event 3 is ev("up", 7, 90, 5), which must come back as
// "up 7 90 5". cmp -s requires the export to be byte-for-byte identical to the imported file.
TEST(ProgramScripting, ARecoilFileImportedAndWrittenReachesTheMouse) {
  if (!HaveTools()) GTEST_SKIP() << "dbus-run-session or python3 is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // bad takes PIPESTATUS[0], which is the status of ctl itself rather than of head or cut. cut
  // keeps only the first 40 characters of its message.
  RunResult run = RunWithProgram(R"SH(
    for i in $(seq 1 400); do ctl recoil mouse show 0 > /dev/null 2>&1 && break; sleep 0.05; done
    python3 -c 'import json
ev = lambda a, b, d, t: {"Action": a, "Button": b, "Delay": d, "Type": t}
json.dump({"Events": [ev("down", 1, 10, 1), ev("up", 1, 0, 1), ev("down", 3, 5, 4),
  ev("up", 7, 90, 5), ev("down", 0, 0, 4), ev("up", 0, 0, 5)]}, open("one.shoot", "w"))'
    ctl recoil mouse import 2 one.shoot; echo "import=$?"
    ctl recoil mouse show 2 | head -2
    ctl recoil mouse write; echo "write=$?"
    for i in $(seq 1 200); do
      n=$(ctl sim dump mouse recoil | python3 -c 'import json,sys; d = json.load(sys.stdin)
print(d["guns"][2]["eventCount"] if d["valid"] else -1)')
      [ "$n" = 6 ] && break; sleep 0.05; done
    echo "gun2=$n"
    ctl sim dump mouse recoil | python3 -c 'import json,sys; e = json.load(sys.stdin)["guns"][2]["events"][3]
print("event3=%s %d %d %d" % (e["Action"], e["Button"], e["Delay"], e["Type"]))'
    ctl recoil mouse export 2 out.shoot; cmp -s out.shoot one.shoot; echo "export=$?"
    echo broken > bad.shoot
    ctl recoil mouse import 2 bad.shoot 2>&1 | head -1 | cut -c1-40; echo "bad=${PIPESTATUS[0]}"
    ctl recoil mouse show 4 2>&1; echo "gun4=$?"
  )SH",
                                 dir);
  ASSERT_TRUE(run.finished) << run.output.toStdString();
  const std::string out = run.output.toStdString();
  // gun4=1 with the range message shows that gun indices stop at 3.
  for (const char* line :
       {"import=0", "3 left 7 down 90", "0 right 0 down 0", "write=0", "gun2=6", "event3=up 7 90 5",
        "export=0", "bad=1", "korvalenctl: mouse: GUN takes 0 to 3, not 4", "gun4=1", "alive=yes",
        "exit=0"})
    ExpectLine(out, line);
}

// Four comma-separated events are created. The last one gives no delay and is listed as "mouse
// left up 0". A second create as "knock" differs only in case and must be refused with 1. "A
// sideways" must name event 1 in its error.
TEST(ProgramScripting, AMacroWrittenAsTextIsListedAssignedAndWritten) {
  if (!HaveTools()) GTEST_SKIP() << "dbus-run-session or python3 is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The loop polls the simulated keyboard's macro bytes for up to 10 s until count 1 shows that
  // the macro was written after save.
  RunResult run = RunWithProgram(R"SH(
    for i in $(seq 1 400); do ctl key keyboard list > /dev/null 2>&1 && break; sleep 0.05; done
    ctl macro keyboard create Knock "A down 50, A up 30, mouse left down 20, mouse left up"
    echo "create=$?"
    ctl macro keyboard events Knock
    ctl macro keyboard create knock "A down" > /dev/null 2>&1; echo "again=$?"
    ctl macro keyboard create Bad "A sideways" 2>&1; echo "bad=$?"
    ctl macro keyboard list
    ctl key keyboard set B macro:Knock; echo "setB=$?"
    ctl key keyboard save; echo "save=$?"
    for i in $(seq 1 200); do
      count=$(ctl sim dump keyboard macros | python3 -c 'import json,sys; b = json.load(sys.stdin)["bytes"]
print("macros=%02X%02X count=%d" % (b[0], b[1], b[4]))')
      [ "$count" = "macros=AA55 count=1" ] && break; sleep 0.05; done
    echo "$count"
  )SH",
                                 dir);
  ASSERT_TRUE(run.finished) << run.output.toStdString();
  const std::string out = run.output.toStdString();
  for (const char* line :
       {"Knock", "create=0", "A down 50", "A up 30", "mouse left down 20", "mouse left up 0",
        "again=1",
        "korvalenctl: keyboard: bad events: event 1: no \"down\" or \"up\" after the name", "bad=1",
        "1  Knock", "setB=0", "save=0", "macros=AA55 count=1", "alive=yes", "exit=0"})
    ExpectLine(out, line);
}

// snapshot hashes the joined contents of every file in the mouse pad's profile folder, and try
// compares that hash before and after each call. Profiles 2 to 50 are added in 49 calls, making 50
// with profile1. Any failed add prints "add N failed". The snapshot is then retaken, so the 51st
// add is judged against the full list.
TEST(ProgramScripting, RefusalsExitOneWithAMessageAndChangeNothing) {
  if (!HaveTools()) GTEST_SKIP() << "dbus-run-session or python3 is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  RunResult run = RunWithProgram(R"SH(
    folder=$(dirname "$list")
    snapshot() { (cd "$folder" && cat $(ls) | md5sum); }
    before=$(snapshot)
    try() { name=$1; shift; ctl "$@" > /dev/null 2> err.txt; rc=$?
      [ "$(snapshot)" = "$before" ] && same=same || same=changed
      echo "$name rc=$rc $same msg=$(head -c 200 err.txt | tr "\n" " ")"; }
    try device profile mouzepad add
    try colour light mousepad --colour GG0000
    try import profile mousepad import "$PWD/missing.json"
    for i in $(seq 2 50); do ctl profile mousepad add > /dev/null || echo "add $i failed"; done
    before=$(snapshot)
    try limit profile mousepad add
    python3 -c 'import json,sys; print("entries=%d" % len(json.load(open(sys.argv[1]))["profilelist"]))' "$list"
  )SH",
                                 dir);
  ASSERT_TRUE(run.finished) << run.output.toStdString();
  const std::string out = run.output.toStdString();
  // entries=50 shows the refused 51st add left the list at 50.
  ExpectLine(out, "entries=50");
  ExpectLine(out, "alive=yes");
  // No add between 2 and 50 may fail on its way to the limit.
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  // Each pair holds the start of a try line and an optional detail. The detail is searched from
  // where its line was found, so "No such file" may appear anywhere after the import line.
  const std::pair<const char*, const char*> refusals[] = {
      {"device rc=1 same msg=korvalenctl: mouzepad: unknown device", ""},
      {"colour rc=1 same msg=korvalenctl: mousepad: --colour takes RRGGBB", ""},
      {"import rc=1 same msg=korvalenctl: mousepad: cannot import ", "No such file"},
      {"limit rc=1 same msg=korvalenctl: mousepad: already 50 profiles", ""},
  };
  for (const auto& [start, detail] : refusals) {
    const size_t at = out.find(start);
    EXPECT_NE(at, std::string::npos) << "missing \"" << start << "\" in\n" << out;
    // The second check runs only when a detail is given, and only after the start was found.
    if (at != std::string::npos && *detail)
      EXPECT_NE(out.find(detail, at), std::string::npos) << out;
  }
}

// The plugger makes 15 cycles of unplug, 20 ms, plug, 50 ms while the main loop makes 30 × 5 = 150
// calls. Exit 0 or 1 is accepted, since a refusal while the pad is away is allowed. Anything above
// 1 is counted and named. The pad must then answer again within 10 s, and the program must still
// be alive.
TEST(ProgramScripting, CallsRacingWithHotPlugsOfTheSameProductNeverCrash) {
  if (!HaveTools()) GTEST_SKIP() << "dbus-run-session or python3 is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  RunResult run = RunWithProgram(R"SH(
    ctl profile mousepad add > /dev/null
    ( for i in $(seq 1 15); do ctl sim unplug mousepad; sleep 0.02; ctl sim plug mousepad;
      sleep 0.05; done ) > /dev/null &
    plugger=$!
    bad=0
    for i in $(seq 1 30); do
      for call in "profile mousepad select profile1" "light mousepad --colour 0000FF" \
                  "profile mousepad select profile2" "profile mousepad list" "devices"; do
        ctl $call > /dev/null 2>&1; rc=$?
        [ $rc -le 1 ] || { bad=$((bad + 1)); echo "rc=$rc for $call"; }
      done
    done
    wait $plugger
    echo "bad=$bad"
    for i in $(seq 1 200); do ctl profile mousepad list > /dev/null 2>&1 && break; sleep 0.05; done
    ctl profile mousepad list > /dev/null && echo "answers=yes"
  )SH",
                                 dir);
  ASSERT_TRUE(run.finished) << run.output.toStdString();
  const std::string out = run.output.toStdString();
  for (const char* line : {"bad=0", "answers=yes", "alive=yes", "exit=0"}) ExpectLine(out, line);
}

}  // namespace
