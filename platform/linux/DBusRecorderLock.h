#pragma once
// The music recorder's lock as a session-bus name ("org.korvalen.KORVALENAudioRecord"): owning
// the name is holding the lock, and the bus frees it when its owner ends, however it ends.

#include <QtDBus/QDBusConnection>

#include "platform/IRecorderLock.h"

namespace korvalen {

inline constexpr const char* kRecorderLockName = "org.korvalen.KORVALENAudioRecord";

class DBusRecorderLock : public IRecorderLock {
 public:
  explicit DBusRecorderLock(const QDBusConnection& connection);
  ~DBusRecorderLock() override;
  bool Acquire() override;
  void Release() override;

 private:
  QDBusConnection m_connection;
  bool m_owned = false;
};

}  // namespace korvalen
