#pragma once
// The mouse pad's device object (type 3): 15 LEDs, no keys. It keeps one light setting, renders it
// on the host for the preview, writes it into the pad's parameter area and reads it back when the
// pad asks for a synchronisation.
//
// The pad state is the host's copy of the first 21 bytes of the pad's parameter block: byte 0 the
// active onboard profile, 1 the mode index, 2 brightness, 3 speed, 4 direction, 5 multi-colour,
// 6..8 colour, 9..20 passed on untouched. The pad's lighting thread takes mode and speed from it.

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "device/MarovexUSBDevice.h"
#include "hid/HidCommandChannel.h"
#include "profile/BasicProfiledata.h"

namespace korvalen {

class CMarovexMousePadDevice : public CMarovexUSBDevice {
 public:
  static constexpr size_t kPadStateLength = 21;
  static constexpr size_t kPadReadLength = 30;
  static constexpr uint16_t kPadReadStride = 29;   // the state is read at 29 × active profile
  static constexpr uint16_t kPadWriteStride = 64;  // and written at 64 × p
  static constexpr uint8_t kTopSpeed = 4;
  using PadState = std::array<uint8_t, kPadStateLength>;

  CMarovexMousePadDevice();
  ~CMarovexMousePadDevice() override;

  // "MarovexMousePadDevice".
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  // Binds through BindDeviceControls.
  void BindKeyButtons() override;

  static constexpr uint8_t kBuiltinLightModes = 9;

  virtual void BindDeviceControls();

  CBasicProfiledata& Profile() { return m_profile; }

  // Reads the information record (I/O worker), then loads and shows the profile and starts the
  // lighting thread (UI thread).
  void OnDeviceReady() override;
  // ReadOnboardState.
  void OnSyncRequest() override;
  // The status record for the power panel.
  void PollPowerState() override;
  int ShowKeyAssignments() override;
  void ShowProfile() override;
  void ReloadProfile() override;
  // Writes the pad state as 21 bytes at 64 × profile; only the first argument is used. The
  // transfer runs on the I/O worker; the answer is always 1.
  int WriteDeviceParams(int profile, int activeProfile, int flag, int width, int height) override;
  void LoadLightingLists() override;
  // Also hands mode and speed to the lighting thread's copy of the pad state.
  void SetLightParams(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) override;

  // Reads the active profile and its block from the pad and makes them the pad state (on the UI
  // thread); a closed channel or a failed read keeps the state.
  void ReadOnboardState();

  // UI thread.
  PadState GetPadState() const { return m_padState; }
  const DeviceInfoRecord& GetDeviceInfo() const { return m_deviceInfo; }
  std::vector<int32_t> GetModeCodes() const { return m_modeCodes; }

  // The block WriteDeviceParams sends for `state`: the mode index becomes its device code (a mode
  // without a code, a user light included, goes as mode 0's) and the speed 4 − speed.
  static PadState EncodePadState(const PadState& state, const std::vector<int32_t>& codes);
  // The pad state of a block read at active profile `active`: the code becomes its mode index
  // (an unknown code stays as read), the speed 4 − byte.
  static PadState DecodePadBlock(const uint8_t* block, uint8_t active,
                                 const std::vector<int32_t>& codes);

 protected:
  // A user light (mode 9 and above) plays its effect list.
  void LightingDefaultStep() override;
  uint8_t LightingThreadMode() const override { return m_threadMode.load(); }
  uint8_t LightingThreadSpeed() const override { return m_threadSpeed.load(); }

 private:
  void TakePadState(const PadState& state);

  CBasicProfiledata m_profile;
  PadState m_padState{};
  // Bytes 1 and 3 of the pad state as the lighting thread reads them.
  std::atomic<uint8_t> m_threadMode{0};
  std::atomic<uint8_t> m_threadSpeed{0};
  std::vector<int32_t> m_modeCodes;
  DeviceInfoRecord m_deviceInfo{};
};

}  // namespace korvalen
