#pragma once
// What a device object needs from one key or LED button of its on-screen picture: the light it
// shows. The program's key button control implements it; the device never sees the control.

#include <cstdint>
#include <string>

namespace korvalen {

// Interface name a key button answers GetInterface with.
inline constexpr const char* kDeviceKeyLightInterface = "DeviceKeyLight";

class IDeviceKeyLight {
 public:
  virtual ~IDeviceKeyLight() = default;
  // colour is 0x00BBGGRR, alpha 0..255; requests no repaint.
  virtual void SetKeyLight(uint32_t colour, int alpha, bool on) = 0;
  virtual uint32_t GetLightColor() const = 0;
  virtual int GetLightAlpha() const = 0;
  virtual bool IsLightOn() const = 0;
  // Whether the button is on the page at all; hidden buttons need no light.
  virtual bool IsKeyShown() const = 0;
  // What the key does now, as its tooltip; `isDefault` hides the mark of a changed key.
  virtual void SetKeyCaption(const std::string& tooltip, bool isDefault) = 0;
};

}  // namespace korvalen
