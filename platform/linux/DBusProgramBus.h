#pragma once
// The program bus on the D-Bus session bus. The first instance owns the service name and exports
// its object; incoming method calls are delivered in the Qt main loop of the thread that created
// the bus (the UI thread), so a QCoreApplication must exist before the bus is created.
//
// Service "org.korvalen.KORVALEN", object "/KORVALEN", interface "org.korvalen.KORVALEN":
//   Raise()                                   product message (0, 1)
//   SetLightingControl(i wParam, i lParam)    EBF17 message
//   SettingsMessage(i wParam, i lParam)       EBF15 message
//   GameMessage(s name, i wParam, i lParam)   -> b; "Game_Start", "Game_End", "Game_Kill" or
//                                             "Game_Death", false for any other name
//   ExternalColour(ai values)                 -> b; up to six int32, R, G, B first, as copy data
//                                             tagged 2; false for an empty array
//   GetDeviceSummary()                        -> ay; the 1024-byte device summary
//   signal LightingControlChanged(i wParam, i lParam)   the EBF16 broadcast

#include <QtDBus/QDBusConnection>
#include <memory>

#include "platform/IProgramBus.h"
#include "platform/ProgramBusDispatch.h"

namespace korvalen {

inline constexpr char kBusServiceName[] = "org.korvalen.KORVALEN";
inline constexpr char kBusObjectPath[] = "/KORVALEN";
inline constexpr char kBusInterfaceName[] = "org.korvalen.KORVALEN";

class DBusProgramBusObject;

class DBusProgramBus : public IProgramBus {
 public:
  // On the session bus.
  DBusProgramBus();
  // On a given connection (tests use private buses). Use one bus object per connection: a
  // connection that already owns the name would see a second claim succeed.
  explicit DBusProgramBus(const QDBusConnection& connection);
  // Gives up the name and the object.
  ~DBusProgramBus() override;
  DBusProgramBus(const DBusProgramBus&) = delete;
  DBusProgramBus& operator=(const DBusProgramBus&) = delete;

  InstanceClaim ClaimSingleInstance() override;
  // Blocks up to `raiseTimeoutMs` for the answer while still serving Qt events.
  bool RaiseRunningInstance() override;
  void SetMessageHandler(MessageHandler handler) override;
  void SetDeviceSummary(const DeviceSummary& summary) override;
  bool BroadcastLightingControl(uintptr_t wParam, intptr_t lParam) override;

  bool OwnsName() const { return owned_; }
  QDBusConnection Connection() const { return connection_; }
  int raiseTimeoutMs = 5000;

 private:
  void Unregister();

  QDBusConnection connection_;
  ProgramBusDispatcher dispatcher_;
  std::unique_ptr<DBusProgramBusObject> exported_;
  bool registered_ = false;
  bool owned_ = false;
};

}  // namespace korvalen
