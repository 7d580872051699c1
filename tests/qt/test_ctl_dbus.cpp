// korvalenctl as a process on a private session bus: the message when no KORVALEN runs, and the
// marshalling of every kind of call against a stand-in service that answers like the device API.

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusVirtualObject>
#include <memory>

#include "platform/DeviceBusNames.h"
#include "platform/linux/DBusDeviceApi.h"
#include "support/PrivateSessionBus.h"

namespace korvalen {
namespace {

using testing::PrivateSessionBus;
using testing::ServeUntil;

using StringMap = QMap<QString, QString>;

// Answers the device API's members with canned values and records what it was sent.
class StandInService : public QDBusVirtualObject {
 public:
  // One line per incoming call: the object path, the member, then each argument in order. The
  // tests clear it before a group of commands and then compare the whole list, so both order and
  // spelling matter.
  QStringList received;

  // Returns empty introspection data; every call is answered in handleMessage by its member name
  // alone.
  QString introspect(const QString&) const override { return {}; }

  // Each message is logged, then answered by member name. The reply is always sent and true is
  // returned, so a member not listed below gets an empty reply rather than an unknown-method
  // error.
  bool handleMessage(const QDBusMessage& m, const QDBusConnection& connection) override {
    QString line = m.path() + " " + m.member();
    for (const QVariant& a : m.arguments()) {
      // An argument that arrives as a QDBusArgument is read as a string map, as SetLight and
      // SetKeyColours send. Anything else goes through toString, so a bool reads as "true" and an
      // int as its digits.
      if (a.canConvert<QDBusArgument>()) {
        const StringMap map = qdbus_cast<StringMap>(a);
        // QMap iterates in key order, so a sent map of Esc and * is logged as "*=000000
        // Esc=FF0000" whatever order korvalenctl built it in.
        for (auto it = map.begin(); it != map.end(); ++it) line += " " + it.key() + "=" + *it;
      } else {
        line += " " + a.toString();
      }
    }
    received << line;
    const QString member = m.member();
    QDBusMessage reply = m.createReply();
    // The device properties come from the last path segment. For ".../mouse" this gives Kind
    // mouse, present, receiver and battery 70; any other kind is absent, has an empty connection
    // and battery -1. These values are what the "devices" test expects printed.
    if (member == "GetAll" && m.arguments().value(0).toString() == kDeviceInterface) {
      QVariantMap p{{"Kind", m.path().section('/', -1)},
                    {"Present", m.path().endsWith("mouse")},
                    {"Connection", QString(m.path().endsWith("mouse") ? "receiver" : "")},
                    {"Battery", m.path().endsWith("mouse") ? 70 : -1},
                    {"Access", QString()},
                    {"CurrentProfile", QString("Day")}};
      reply << p;
    } else if (member == "GetAll") {
      reply << QVariantMap{{"Version", QString("9.8.7.6")}, {"LightingControl", false}};
    } else if (member == "GetDeviceSummary") {
      // A 1024-byte zeroed block with a few bytes set. The summary test checks only the version
      // line and the one line korvalenctl prints from these bytes.
      QByteArray block(1024, 0);
      block[0] = 9;
      block[16] = 1;  // one kind
      block[20] = 0x0F;
      block[21] = 0x32;
      block[24] = static_cast<char>(0x89);
      block[25] = static_cast<char>(0x89);
      block[28] = 2;
      reply << block;
    } else if (member == "ListProfiles") {
      // The second entry is the selected one, so the list test expects it marked with "*".
      // Building DBusProfileEntry values keeps the reply in the API's own signature.
      reply << QVariant::fromValue(
          QList<DBusProfileEntry>{{"Day", "a", false}, {"Nacht \u00e9", "b", true}});
    } else if (member == "LightModes") {
      reply << QVariant::fromValue(QList<DBusLightMode>{{3, "static"}, {12, "mode-12"}});
    } else if (member == "GetLight") {
      reply << QVariant::fromValue(StringMap{{"mode", "static"}, {"colour", "FF8000"}});
    } else if (member == "GetKeyColours") {
      reply << QVariant::fromValue(StringMap{{"Esc", "FF0000"}, {"W", "00FF00"}});
    } else if (member == "GetLightFrame") {
      // These are the two frame entries checked in the frame test: 0xFF800040 prints as FF8000 and
      // 64, and 0x000000FF prints as 000000 and 255.
      reply << QVariant::fromValue(QList<uint>{0xFF800040u, 0x000000FFu});
    } else if (member == "AddProfile" || member == "CopyProfile" || member == "ImportProfile") {
      reply << QString("Profile 3");
    } else if (member == "SelectProfile" && m.arguments().value(0).toString() == "Missing") {
      reply = m.createErrorReply(QString(kDeviceErrorPrefix) + "NoSuchProfile",
                                 "Mouse: no profile is called Missing");
    } else if (member == "Simulate") {
      reply << true;
    } else if (member == "Products" || member == "Dumps") {
      reply << QStringList{"one", "two"};
    } else if (member == "Dump") {
      reply << QString(R"({"what":"state"})");
    }
    // The reply goes out on the connection that carried the call, which is the named test
    // connection opened in Serve.
    connection.send(reply);
    return true;
  }
};

class CtlProcessTest : public ::testing::Test {
 protected:
  // Registers the API's D-Bus struct types once per suite, before any reply holding
  // DBusProfileEntry or DBusLightMode lists is marshalled.
  static void SetUpTestSuite() { RegisterDeviceApiTypes(); }

  void SetUp() override {
    // Each test gets a fresh private bus, so a name registered in one test cannot leak into the
    // next. An empty address means no dbus-daemon could start.
    bus_ = std::make_unique<PrivateSessionBus>();
    ASSERT_FALSE(bus_->Address().isEmpty()) << "no dbus-daemon";
  }

  void TearDown() override {
    // Only a test that called Serve has opened the named connection. The same name is reused by
    // the next test, so it must be released here.
    if (serving_) QDBusConnection::disconnectFromBus("korvalen-ctl-test");
  }

  // Owns the service name on the private bus and answers through the stand-in.
  void Serve() {
    QDBusConnection c = QDBusConnection::connectToBus(bus_->Address(), "korvalen-ctl-test");
    ASSERT_TRUE(c.isConnected());
    // Set before the remaining asserts, so TearDown still disconnects if a later registration
    // fails and returns early.
    serving_ = true;
    ASSERT_TRUE(c.registerService(kDeviceBusService));
    ASSERT_TRUE(c.registerVirtualObject(kDevicesObjectPath, &service_, QDBusConnection::SubPath));
    ASSERT_TRUE(c.registerVirtualObject("/KORVALEN", &service_, QDBusConnection::SubPath));
  }

  struct Result {
    // Stays -1 when korvalenctl did not start or was killed for taking too long; a crash gives -2.
    int exit = -1;
    QString out, err;
  };

  // Runs korvalenctl while this process keeps serving the bus.
  Result Invoke(const QStringList& args, const QString& address = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An explicit address points the child at some other bus, as the no-bus case does; empty means
    // the private bus.
    env.insert("DBUS_SESSION_BUS_ADDRESS", address.isEmpty() ? bus_->Address() : address);
    env.remove("KORVALEN_DEBUG");
    p.setProcessEnvironment(env);
    p.start(KORVALENCTL_EXECUTABLE, args);
    Result r;
    if (!p.waitForStarted()) return r;
    // If ServeUntil gives up before the child exits, the child is killed and reaped, and the
    // result keeps exit -1 with no output.
    if (!ServeUntil([&] { return p.state() == QProcess::NotRunning; })) {
      p.kill();
      p.waitForFinished();
      return r;
    }
    r.exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
  }

  std::unique_ptr<PrivateSessionBus> bus_;
  StandInService service_;
  bool serving_ = false;
};

TEST_F(CtlProcessTest, WithoutKorvalenOnTheBusEveryCommandSaysSo) {
  const QString expected = "korvalenctl: no running KORVALEN on this session bus\n";
  // Serve is not called here, so the service name has no owner on the bus. Each command must fail
  // with exit 1 and the same message, and print nothing on stdout.
  for (const QStringList& args : {QStringList{"devices"}, QStringList{"profile", "mouse", "list"},
                                  QStringList{"sim", "products"}, QStringList{"summary"}}) {
    const Result r = Invoke(args);
    EXPECT_EQ(r.exit, 1) << args.join(' ').toStdString();
    EXPECT_EQ(r.err, expected) << args.join(' ').toStdString();
    EXPECT_EQ(r.out, "");
  }
  // No bus at all.
  const Result none = Invoke({"devices"}, "unix:path=/nonexistent/korvalen-test-bus");
  EXPECT_EQ(none.exit, 1);
  EXPECT_EQ(none.err, expected);
}

TEST_F(CtlProcessTest, CallsTravelWithTheApiSignaturesAndAnswersAreRead) {
  Serve();
  Result r = Invoke({"devices"});
  ASSERT_EQ(r.exit, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("mouse    present receiver battery 70%  profile Day\n"))
      << r.out.toStdString();

  r = Invoke({"profile", "mouse", "list"});
  // Profiles are numbered from 1 and the selected one is starred. The é checks that UTF-8 survives
  // D-Bus and the child's stdout.
  EXPECT_EQ(r.out, QString("  1  Day\n* 2  Nacht \u00e9\n"));
  r = Invoke({"light", "mouse", "modes", "--json"});
  EXPECT_TRUE(r.out.contains("\"mode-12\"")) << r.out.toStdString();
  r = Invoke({"light", "mouse"});
  EXPECT_EQ(r.out, "mode: static\ncolour: FF8000\n");
  r = Invoke({"summary"});
  EXPECT_TRUE(r.out.contains("version           9.8.7.6\n")) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("  320F:8989  type 2\n")) << r.out.toStdString();
  EXPECT_EQ(Invoke({"profile", "mouse", "add"}).out, "Profile 3\n");
  EXPECT_EQ(Invoke({"sim", "dump", "mouse", "state"}).out, "{\"what\":\"state\"}\n");
  EXPECT_EQ(Invoke({"sim", "products"}).out, "one\ntwo\n");

  EXPECT_EQ(Invoke({"light", "keyboard", "keys"}).out, "Esc  FF0000\nW    00FF00\n");
  // Each frame entry prints its index, the upper three bytes as hex colour and the low byte in
  // decimal.
  EXPECT_EQ(Invoke({"light", "mouse", "frame"}).out, "0    FF8000  64\n1    000000  255\n");

  service_.received.clear();
  // "--off" becomes a "*=000000" entry ahead of the named keys. The lowercase ff0000 arrives
  // uppercased, and group 2 travels as the first argument.
  EXPECT_EQ(Invoke({"light", "keyboard", "keys", "--group", "2", "--off", "Esc=ff0000"}).exit, 0);
  EXPECT_EQ(Invoke({"light", "keyboard", "sync"}).exit, 0);
  EXPECT_EQ(
      service_.received,
      (QStringList{kDevicesObjectPath + QString("/keyboard SetKeyColours 2 *=000000 Esc=FF0000"),
                   kDevicesObjectPath + QString("/keyboard SyncLighting")}));

  service_.received.clear();
  EXPECT_EQ(Invoke({"light", "mousepad", "--colour", "00ff00", "--speed", "1"}).exit, 0);
  // "light on" names no kind, so it goes to the devices root object itself.
  EXPECT_EQ(Invoke({"light", "on"}).exit, 0);
  // Simulator commands go to "/KORVALEN/Simulator", which the second SubPath registration covers.
  EXPECT_EQ(Invoke({"sim", "unplug", "mouse-cable"}).exit, 0);
  EXPECT_EQ(Invoke({"profile", "mouse", "rename", "Day", "Night"}).exit, 0);
  EXPECT_EQ(service_.received,
            (QStringList{kDevicesObjectPath + QString("/mousepad SetLight colour=00FF00 speed=1"),
                         kDevicesObjectPath + QString(" SetLightingControl true"),
                         "/KORVALEN/Simulator Simulate unplug mouse-cable",
                         kDevicesObjectPath + QString("/mouse RenameProfile Day Night")}));

  r = Invoke({"profile", "mouse", "select", "Missing"});
  EXPECT_EQ(r.exit, 1);
  // The refusal exits with 1 and prints the kind before the service's own message.
  EXPECT_EQ(r.err, "korvalenctl: mouse: Mouse: no profile is called Missing\n");
}

}  // namespace
}  // namespace korvalen
