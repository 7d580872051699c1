/*
 * Holds the recorder lock by owning a session-bus name, requested without queuing or replacement.
 * Acquire returns true if the name is already held, or if there is no bus. Release gives the name
 * back, and the destructor calls Release.
 */
#include "platform/linux/DBusRecorderLock.h"

#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusReply>

namespace korvalen {

DBusRecorderLock::DBusRecorderLock(const QDBusConnection& connection) : m_connection(connection) {}

DBusRecorderLock::~DBusRecorderLock() {
  Release();
}

bool DBusRecorderLock::Acquire() {
  if (m_owned) return true;
  // Without a bus nobody else can hold it either.
  if (!m_connection.isConnected()) return true;
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
      m_connection.interface()->registerService(kRecorderLockName,
                                                QDBusConnectionInterface::DontQueueService,
                                                QDBusConnectionInterface::DontAllowReplacement);
  // A failed call and a name held by someone else both leave the lock unowned.
  m_owned = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
  return m_owned;
}

void DBusRecorderLock::Release() {
  if (m_owned && m_connection.isConnected())
    m_connection.interface()->unregisterService(kRecorderLockName);
  // Cleared even without a connection, because a dropped connection has already lost the name.
  m_owned = false;
}

}  // namespace korvalen
