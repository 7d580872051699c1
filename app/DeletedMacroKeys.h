#pragma once
// What the keys of every profile do once a macro was deleted: the window's macro page and the
// session bus delete macros the same way.

namespace korvalen {

class CBasicProfiledata;
class CDeviceProfileUI;
class CMarovexUSBDevice;

// The profile document whose key lists name the device's macros (the keyboard's or the
// mouse's); null for a device without keys that play macros.
CBasicProfiledata* MacroKeyDocument(CMarovexUSBDevice& device);

// Macro `macro` is gone: the keys of every profile but the selected one (all of `profiles`, which
// may be null) and the device's working keys let go of it, and keys of later macros move down by
// one. True when a working key changed.
bool ForgetDeletedMacro(CMarovexUSBDevice& device, CBasicProfiledata& document,
                        const CDeviceProfileUI* profiles, int macro);

}  // namespace korvalen
