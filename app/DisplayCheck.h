#pragma once
// Whether the windowed program can reach a display, decided from the environment before Qt is
// started: without one, Qt would end the process with a long plug-in error instead of a hint.

#include <string>

namespace korvalen {

// The variables that decide it; empty when unset.
struct DisplayEnvironment {
  std::string waylandDisplay;  // WAYLAND_DISPLAY
  std::string display;         // DISPLAY
  std::string qpaPlatform;     // QT_QPA_PLATFORM
};

enum class DisplayVerdict { Available, Missing };

DisplayEnvironment DisplayEnvironmentOfProcess();
// Platforms that draw without a display (offscreen, vnc, ...) and ones this check does not know
// count as available: only Qt can tell about those.
DisplayVerdict CheckDisplay(const DisplayEnvironment& env);
// The one line printed when the verdict is Missing (without a line end).
std::string NoDisplayMessage();

}  // namespace korvalen
