#pragma once
// Names of the device API on the session bus, shared by the program that exports it and by
// korvalenctl. docs/dbus-api.md describes the API; resources/dbus/ holds its introspection XML.

namespace korvalen {

inline constexpr char kDeviceBusService[] = "org.korvalen.KORVALEN";
inline constexpr char kDevicesObjectPath[] = "/org/korvalen/KORVALEN/devices";
// A family's object is kDevicesObjectPath + "/" + its API kind ("keyboard", ...).
inline constexpr char kDeviceInterface[] = "org.korvalen.KORVALEN.Device1";
inline constexpr char kDevicesInterface[] = "org.korvalen.KORVALEN.Devices1";
inline constexpr char kSimulatorPath[] = "/KORVALEN/Simulator";
inline constexpr char kSimulatorInterface[] = "org.korvalen.KORVALEN.Simulator";
// Error names are this prefix + the error's name ("NotPresent", ...).
inline constexpr char kDeviceErrorPrefix[] = "org.korvalen.KORVALEN.Error.";

// The families in the order the API lists them.
inline constexpr const char* kApiKinds[] = {"keyboard", "mouse", "mousepad", "headset"};

}  // namespace korvalen
