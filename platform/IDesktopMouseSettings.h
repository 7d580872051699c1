#pragma once
// The desktop's own pointer settings, which the mouse's system settings page hands its values to
// where the session offers them. Each desktop offers a different part of them; a setting it does
// not offer is shown as such on the page, never taken and dropped.

#include <string>

namespace korvalen {

enum class DesktopMouseSetting { PointerSpeed, PointerPrecision, WheelLines, DoubleClickTime };

class IDesktopMouseSettings {
 public:
  virtual ~IDesktopMouseSettings() = default;

  // Whose settings these are ("GNOME", "KDE", "X11"); empty when the session offers none.
  virtual std::string Name() const = 0;
  virtual bool Offers(DesktopMouseSetting setting) const = 0;

  // The pointer speed as a slider position between minimum and maximum; the double-click time in
  // milliseconds; the lines one wheel notch scrolls. False when the setting is not offered or
  // could not be handed over.
  virtual bool SetPointerSpeed(int position, int minimum, int maximum) = 0;
  virtual bool SetPointerPrecision(bool on) = 0;
  virtual bool SetWheelLines(int lines) = 0;
  virtual bool SetDoubleClickTime(int milliseconds) = 0;

  // Opens the desktop's own keyboard (0) or mouse (1) settings; false when none is known.
  virtual bool OpenSettingsPanel(int which) = 0;
};

// The pointer speed of a slider position as the range -1..1 that GNOME and libinput use.
double PointerSpeedFraction(int position, int minimum, int maximum);

}  // namespace korvalen
