// The D-Bus program bus on a private bus started by the tests: single instance across
// connections and processes, the calls of outside programs, and the lighting-control broadcast.

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "app/DeviceSummary.h"
#include "platform/RegisteredMessages.h"
#include "platform/linux/DBusProgramBus.h"
#include "support/PrivateSessionBus.h"

namespace korvalen {
namespace {

// Marks the process started by SecondProcessIsRefusedAndRaisesTheFirst. When it is set, the
// parent-only fixture skips and the child test runs.
constexpr char kChildEnv[] = "KORVALEN_BUS_TEST_CHILD";

using Message = std::tuple<uint32_t, uintptr_t, intptr_t>;

using testing::ServeUntil;

// Records the messages the bus hands to the program, in order. For copy-data messages it also
// keeps the int32 payload, copied out while the handler runs.
struct Recorder {
  std::vector<Message> messages;
  std::vector<int32_t> copied;
  IProgramBus::MessageHandler Handler() {
    return [this](uint32_t msg, uintptr_t w, intptr_t l) -> intptr_t {
      messages.emplace_back(msg, w, l);
      if (msg == kCopyDataMessage) {
        // The pointer in l is read only during the handler call, so the payload is copied at once.
        // For example, 12 bytes give three int32 values; the handler returns 0 for every message.
        auto* data = reinterpret_cast<const ProgramCopyData*>(l);
        EXPECT_EQ(data->dwData, kCopyDataExternalColour);
        copied.resize(data->cbData / sizeof(int32_t));
        std::memcpy(copied.data(), data->lpData, data->cbData);
      }
      return 0;
    };
  }
};

class DBusProgramBusTest : public ::testing::Test {
 protected:
  // One private dbus-daemon serves the whole suite. The child process skips it, because it reaches
  // the parent's bus through DBUS_SESSION_BUS_ADDRESS instead.
  static void SetUpTestSuite() {
    if (std::getenv(kChildEnv)) return;
    bus_ = new testing::PrivateSessionBus();
    address_ = bus_->Address();
    ASSERT_FALSE(address_.isEmpty()) << "dbus-daemon did not start";
  }

  static void TearDownTestSuite() {
    delete bus_;
    bus_ = nullptr;
  }

  void SetUp() override {
    if (std::getenv(kChildEnv)) GTEST_SKIP() << "runs in the parent only";
    ASSERT_NE(bus_, nullptr);
  }

  // Every named connection a test opened is closed at its end, so none of them stays on the bus
  // into the next test.
  void TearDown() override {
    for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
  }

  // The counter is shared by all tests, so each connection gets a new name. Qt returns the
  // existing connection when a name is reused.
  QDBusConnection Connect() {
    const QString name = QStringLiteral("korvalen-test-%1").arg(nextConnection_++);
    connections_.push_back(name);
    QDBusConnection c = QDBusConnection::connectToBus(address_, name);
    EXPECT_TRUE(c.isConnected()) << c.lastError().message().toStdString();
    return c;
  }

  // BlockWithGui keeps processing events while waiting. The bus object that answers lives in this
  // same process and can only reply while its events run. The timeout is 10 s.
  static QDBusMessage Call(QDBusConnection& c, const QString& method, const QVariantList& args) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kBusServiceName, kBusObjectPath, kBusInterfaceName, method);
    call.setArguments(args);
    return c.call(call, QDBus::BlockWithGui, 10000);
  }

  // Runs a helper program while this process keeps serving the bus.
  static std::pair<int, QString> RunServing(
      const QString& program, const QStringList& args,
      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    // Output merges stdout and stderr. The first value is the exit code, or -1 if the program
    // never started, -2 if it hung and was killed, or -3 if it crashed.
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted()) return {-1, "not started"};
    // ServeUntil keeps this process's bus object answering while the helper program calls into it.
    const bool ended = ServeUntil([&] { return p.state() == QProcess::NotRunning; });
    if (!ended) {
      p.kill();
      p.waitForFinished();
      return {-2, "did not end"};
    }
    const QString output = QString::fromUtf8(p.readAll());
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3, output};
  }

  static testing::PrivateSessionBus* bus_;
  static QString address_;
  QStringList connections_;
  static int nextConnection_;
};

testing::PrivateSessionBus* DBusProgramBusTest::bus_ = nullptr;
QString DBusProgramBusTest::address_;
int DBusProgramBusTest::nextConnection_ = 0;

TEST_F(DBusProgramBusTest, SecondInstanceIsRefusedAndRaisesTheFirst) {
  Recorder first;
  auto a = std::make_unique<DBusProgramBus>(Connect());
  a->SetMessageHandler(first.Handler());
  // Claiming again from the owner that already holds the name still reports Owned.
  ASSERT_EQ(a->ClaimSingleInstance(), InstanceClaim::Owned);
  EXPECT_EQ(a->ClaimSingleInstance(), InstanceClaim::Owned);

  DBusProgramBus b(Connect());
  EXPECT_EQ(b.ClaimSingleInstance(), InstanceClaim::AlreadyRunning);
  EXPECT_FALSE(b.OwnsName());
  EXPECT_TRUE(b.RaiseRunningInstance());
  // Raising the running instance gives its handler exactly one message: the product message with w
  // 0 and l 1.
  EXPECT_EQ(first.messages, std::vector<Message>{Message(RegisterProductMessage(), 0, 1)});

  // Once the first instance is gone the next start owns the name.
  a.reset();
  DBusProgramBus c(Connect());
  EXPECT_FALSE(c.RaiseRunningInstance());
  EXPECT_EQ(c.ClaimSingleInstance(), InstanceClaim::Owned);
}

TEST_F(DBusProgramBusTest, SecondProcessIsRefusedAndRaisesTheFirst) {
  Recorder first;
  DBusProgramBus a(Connect());
  a.SetMessageHandler(first.Handler());
  ASSERT_EQ(a.ClaimSingleInstance(), InstanceClaim::Owned);

  // The child is pointed at the private bus and marked as the child. It uses the offscreen
  // platform so it needs no display.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DBUS_SESSION_BUS_ADDRESS", address_);
  env.insert(kChildEnv, "1");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  auto [code, output] =
      RunServing(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=DBusProgramBusChild.SecondStartOnTheSessionBus"}, env);
  EXPECT_EQ(code, 0) << output.toStdString();
  // A skipped child also exits with 0, so the check also requires gtest's report of one passed
  // test.
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
  EXPECT_EQ(first.messages, std::vector<Message>{Message(RegisterProductMessage(), 0, 1)});
}

TEST_F(DBusProgramBusTest, CallsOfOutsideProgramsReachTheHandler) {
  Recorder first;
  DBusProgramBus a(Connect());
  a.SetMessageHandler(first.Handler());
  a.SetDeviceSummary(BuildDeviceSummary());
  ASSERT_EQ(a.ClaimSingleInstance(), InstanceClaim::Owned);
  QDBusConnection outside = Connect();
  const ProgramMessages m = RegisterProgramMessages();

  EXPECT_EQ(Call(outside, "SetLightingControl", {1, 0}).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(Call(outside, "SettingsMessage", {5, -6}).type(), QDBusMessage::ReplyMessage);
  // Game_Start is answered true and delivered as its registered message. Game_Pause is answered
  // false and not delivered, so only four messages arrive in all.
  QDBusMessage game = Call(outside, "GameMessage", {QString("Game_Start"), 1, 5});
  ASSERT_EQ(game.type(), QDBusMessage::ReplyMessage);
  EXPECT_TRUE(game.arguments().value(0).toBool());
  QDBusMessage unknown = Call(outside, "GameMessage", {QString("Game_Pause"), 1, 5});
  ASSERT_EQ(unknown.type(), QDBusMessage::ReplyMessage);
  EXPECT_FALSE(unknown.arguments().value(0).toBool());
  QDBusMessage colour =
      Call(outside, "ExternalColour", {QVariant::fromValue(QList<int>{255, 10, 20})});
  ASSERT_EQ(colour.type(), QDBusMessage::ReplyMessage);
  EXPECT_TRUE(colour.arguments().value(0).toBool());

  ASSERT_EQ(first.messages.size(), 4u);
  EXPECT_EQ(first.messages[0], Message(m.lightingControlSet, 1, 0));
  EXPECT_EQ(first.messages[1], Message(m.settingsForward, 5, -6));
  EXPECT_EQ(first.messages[2], Message(RegisterWindowMessage("Game_Start"), 1, 5));
  EXPECT_EQ(std::get<0>(first.messages[3]), kCopyDataMessage);
  EXPECT_EQ(first.copied, (std::vector<int32_t>{255, 10, 20}));

  // The tool window's request answers with the summary block.
  QDBusMessage summary = Call(outside, "GetDeviceSummary", {});
  ASSERT_EQ(summary.type(), QDBusMessage::ReplyMessage) << summary.errorMessage().toStdString();
  const QByteArray bytes = summary.arguments().value(0).toByteArray();
  const DeviceSummary expected = BuildDeviceSummary();
  // The reply must be exactly 1024 bytes, and they must match the expected summary over its full
  // size.
  ASSERT_EQ(bytes.size(), 1024);
  EXPECT_EQ(std::memcmp(bytes.constData(), expected.data(), expected.size()), 0);

  // A call with the wrong argument types is refused by the bus layer, not delivered.
  EXPECT_EQ(Call(outside, "SetLightingControl", {QString("x")}).type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(first.messages.size(), 4u);
}

TEST_F(DBusProgramBusTest, PlainCommandLineToolsCanSendGameAndColourMessages) {
  Recorder first;
  DBusProgramBus a(Connect());
  a.SetMessageHandler(first.Handler());
  ASSERT_EQ(a.ClaimSingleInstance(), InstanceClaim::Owned);

  // These are the service, object path and private bus address for dbus-send. The interface is
  // given as the prefix of each method name.
  const QStringList common = {"--bus=" + address_, "--print-reply", "--type=method_call",
                              "--dest=org.korvalen.KORVALEN", "/KORVALEN"};
  auto [gameCode, gameOut] =
      RunServing("dbus-send", common + QStringList{"org.korvalen.KORVALEN.GameMessage",
                                                   "string:Game_Kill", "int32:2", "int32:7"});
  EXPECT_EQ(gameCode, 0) << gameOut.toStdString();
  EXPECT_TRUE(gameOut.contains("boolean true")) << gameOut.toStdString();

  auto [colourCode, colourOut] = RunServing(
      "dbus-send",
      common + QStringList{"org.korvalen.KORVALEN.ExternalColour", "array:int32:9,8,7,6,5,4,3"});
  EXPECT_EQ(colourCode, 0) << colourOut.toStdString();

  ASSERT_EQ(first.messages.size(), 2u);
  EXPECT_EQ(first.messages[0], Message(RegisterWindowMessage("Game_Kill"), 2, 7));
  EXPECT_EQ(first.copied, (std::vector<int32_t>{9, 8, 7, 6, 5, 4}));
}

TEST_F(DBusProgramBusTest, LightingControlBroadcastReachesListeners) {
  DBusProgramBus a(Connect());
  ASSERT_EQ(a.ClaimSingleInstance(), InstanceClaim::Owned);

  QProcess monitor;
  // The match rule limits dbus-monitor's output to the LightingControlChanged signal on this
  // interface.
  monitor.start(
      "dbus-monitor",
      {"--address", address_,
       "type='signal',interface='org.korvalen.KORVALEN',member='LightingControlChanged'"});
  ASSERT_TRUE(monitor.waitForStarted());

  // The monitor listens only once it has set itself up; send until it reports the signal.
  static const QRegularExpression signal(
      "member=LightingControlChanged\\s*\\n\\s*int32 (-?\\d+)\\s*\\n\\s*int32 (-?\\d+)");
  QString seen;
  QRegularExpressionMatch match;
  // The signal is broadcast again on every pass, because the monitor misses signals sent before it
  // has set itself up. Output is added to seen, because a match can span separate reads.
  const bool heard = ServeUntil([&] {
    EXPECT_TRUE(a.BroadcastLightingControl(1, 0));
    monitor.waitForReadyRead(50);
    seen += QString::fromUtf8(monitor.readAllStandardOutput());
    match = signal.match(seen);
    return match.hasMatch();
  });
  monitor.kill();
  monitor.waitForFinished();
  ASSERT_TRUE(heard) << seen.toStdString();
  EXPECT_EQ(match.captured(1), "1");
  EXPECT_EQ(match.captured(2), "0");
  EXPECT_TRUE(seen.contains("path=/KORVALEN"));
}

TEST_F(DBusProgramBusTest, WithoutABusTheRuleCannotBeCheckedAndNothingIsSent) {
  // This connection points at a socket path that does not exist, so it fails. Its name is still
  // recorded so TearDown removes it.
  QDBusConnection none = QDBusConnection::connectToBus(
      QStringLiteral("unix:path=%1/no-bus-here").arg(QDir::tempPath()), "korvalen-test-none");
  connections_.push_back("korvalen-test-none");
  ASSERT_FALSE(none.isConnected());
  DBusProgramBus bus(none);
  // With no connection, the claim is Unavailable, not AlreadyRunning, and both the raise and the
  // broadcast fail.
  EXPECT_EQ(bus.ClaimSingleInstance(), InstanceClaim::Unavailable);
  EXPECT_FALSE(bus.RaiseRunningInstance());
  EXPECT_FALSE(bus.BroadcastLightingControl(1, 1));
}

// Run by SecondProcessIsRefusedAndRaisesTheFirst as a separate process on the private bus.
TEST(DBusProgramBusChild, SecondStartOnTheSessionBus) {
  if (!std::getenv(kChildEnv)) GTEST_SKIP() << "started by the parent test only";
  // Built without a connection, this bus finds the parent's instance through the session bus
  // address the parent set in the environment.
  DBusProgramBus bus;
  EXPECT_EQ(bus.ClaimSingleInstance(), InstanceClaim::AlreadyRunning);
  EXPECT_TRUE(bus.RaiseRunningInstance());
}

}  // namespace
}  // namespace korvalen
