#!/usr/bin/env bash
# Builds the unit tests with ThreadSanitizer and runs the tests that start threads: the worker
# threads, the UI library's cross-thread messages, the command channel, the HID layer, the device
# threads and the device list with its hot-plug storm, music capture and the update check. Any
# race report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${TSAN_BUILD_DIR:-build-tsan}
# -O1 with line tables only, as the address sanitizer build: reports keep file and line.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALEN_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$BUILD" --target korvalen_tests
FILTER='FramePacing*:WindowExit*:*SwitchedOff*:WorkerThread*:StopEvents*:*Thread*:*Window*Send*:Sender*:Channel*:HidDevice*:Hidraw*:Device*:DeviceList*:Discovery*:Sim*:MainWindowProfiles*:ProfileSwitch*:PulseCapture*:HttpClient*:Checker*:SetWnd*:MainWindowUpdate*:KeyboardMusicDevice*:HeadsetPanel*'
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  "$BUILD/bin/korvalen_tests" --gtest_filter="$FILTER" --gtest_brief=1
