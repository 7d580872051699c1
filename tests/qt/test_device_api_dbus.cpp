// The device API's objects on a private bus, in front of a scripted API: what a caller sends
// arrives unchanged, refusals come back as the named errors, and property changes are announced
// once, with only what changed.

#include <gtest/gtest.h>

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusReply>

#include "platform/DeviceBusNames.h"
#include "platform/linux/DBusDeviceApi.h"
#include "support/PrivateSessionBus.h"

namespace korvalen {
namespace {

// Every method returns the status held in next, so one assignment makes all later calls succeed or
// fail with a chosen error. Methods with something to check append a readable line to calls; the
// getters return fixed values that the tests compare after marshalling.
class ScriptedApi : public IDeviceApi {
 public:
  DeviceProperties Properties(ApiFamily family) override {
    // Starts from props and fills kind from the family asked for, so the mousepad object reports
    // Kind "mousepad" while the other fields are whatever the test put in props.
    DeviceProperties p = props;
    p.kind = std::string(ApiKindName(family));
    return p;
  }
  DeviceApiResult<std::vector<ApiProfileEntry>> ListProfiles(ApiFamily) override {
    // A fixed two-entry list whose second entry is selected; the shape test reads entries[1] back
    // as Night and selected.
    return {next, {{"Day", "id1", false}, {"Night", "id2", true}}};
  }
  DeviceApiStatus SelectProfile(ApiFamily family, const std::string& profile) override {
    calls.push_back(std::string(ApiKindName(family)) + " select " + profile);
    return next;
  }
  // Returns the fixed name "profile3", which the shape test expects as the first reply argument.
  DeviceApiResult<std::string> AddProfile(ApiFamily) override { return {next, "profile3"}; }
  DeviceApiResult<std::string> CopyProfile(ApiFamily, const std::string&) override {
    return {next, ""};
  }
  DeviceApiStatus RenameProfile(ApiFamily, const std::string& p, const std::string& n) override {
    calls.push_back("rename " + p + " " + n);
    return next;
  }
  DeviceApiStatus DeleteProfile(ApiFamily, const std::string&) override { return next; }
  DeviceApiStatus ResetProfile(ApiFamily, const std::string&) override { return next; }
  DeviceApiResult<std::string> ImportProfile(ApiFamily, const std::string&) override {
    return {next, ""};
  }
  DeviceApiStatus ExportProfile(ApiFamily, const std::string&, const std::string&) override {
    return next;
  }
  DeviceApiResult<std::vector<ApiLightMode>> LightModes(ApiFamily) override {
    return {next, {{3, "static"}, {8, "off"}}};
  }
  DeviceApiResult<ApiLightSetting> GetLight(ApiFamily) override {
    return {next, {{"mode", "static"}, {"colour", "FF8000"}}};
  }
  DeviceApiStatus SetLight(ApiFamily, const ApiLightSetting& changes) override {
    // std::map iterates in key order, so a SetLight with mode and colour is recorded as colour
    // first, then mode.
    for (const auto& [k, v] : changes) calls.push_back("light " + k + "=" + v);
    return next;
  }
  DeviceApiStatus SyncLighting(ApiFamily family) override {
    calls.push_back(std::string(ApiKindName(family)) + " sync");
    return next;
  }
  DeviceApiResult<std::vector<uint32_t>> LightFrame(ApiFamily) override {
    return {next, {0xFF800040u, 0x000000FFu}};
  }
  DeviceApiResult<std::map<std::string, std::string>> GetKeyColours(ApiFamily, int group) override {
    // The group number is echoed as a "group" entry, which shows that the int argument crossed the
    // bus unchanged; the test asks for 2 and reads "2" back.
    return {next, {{"Esc", "FF0000"}, {"group", std::to_string(group)}}};
  }
  DeviceApiStatus SetKeyColours(ApiFamily, int group,
                                const std::map<std::string, std::string>& colours) override {
    // One line per colour, in key order. With "*" and "Esc" the last line is Esc's, which is what
    // the shape test checks through calls.back().
    for (const auto& [k, v] : colours)
      calls.push_back("colour " + std::to_string(group) + " " + k + "=" + v);
    return next;
  }
  DeviceApiResult<std::vector<ApiKeyEntry>> ListKeys(ApiFamily) override {
    // The second entry has distinct name, text, code and default code, so the key test can tell
    // whether the four strings kept their positions.
    return {next, {{"Esc", "Esc", "20-00-29", "20-00-29"}, {"A", "Door", "70-00-00", "20-00-04"}}};
  }
  DeviceApiStatus SetKey(ApiFamily family, const std::string& key,
                         const std::string& assignment) override {
    calls.push_back(std::string(ApiKindName(family)) + " key " + key + "=" + assignment);
    return next;
  }
  DeviceApiStatus SaveToKeyboard(ApiFamily family) override {
    calls.push_back(std::string(ApiKindName(family)) + " save");
    return next;
  }
  DeviceApiResult<std::vector<ApiMacroEntry>> ListMacros(ApiFamily) override {
    return {next, {{"Door", "2026_01_01"}}};
  }
  DeviceApiResult<std::string> ImportMacro(ApiFamily, const std::string& path) override {
    calls.push_back("import macro " + path);
    return {next, "Door"};
  }
  DeviceApiStatus ExportMacro(ApiFamily, const std::string& m, const std::string& p) override {
    calls.push_back("export macro " + m + " " + p);
    return next;
  }
  DeviceApiStatus DeleteMacro(ApiFamily, const std::string& macro) override {
    calls.push_back("delete macro " + macro);
    return next;
  }
  DeviceApiResult<std::vector<std::string>> MacroEvents(ApiFamily,
                                                        const std::string& macro) override {
    calls.push_back("macro events " + macro);
    return {next, {"A down 50", "A up 0"}};
  }
  DeviceApiResult<std::string> CreateMacro(ApiFamily, const std::string& name,
                                           const std::string& events) override {
    calls.push_back("create macro " + name + "|" + events);
    return {next, name};
  }
  DeviceApiResult<ApiKeyboardSettings> GetKeyboardSettings(ApiFamily) override {
    return {next, {{"polling-rate", "3"}, {"win-lock", "off"}}};
  }
  DeviceApiStatus SetKeyboardSettings(ApiFamily, const ApiKeyboardSettings& changes) override {
    for (const auto& [k, v] : changes) calls.push_back("keyboard " + k + "=" + v);
    return next;
  }
  DeviceApiResult<std::vector<std::string>> RecoilBullets(ApiFamily, int gun) override {
    calls.push_back("recoil bullets " + std::to_string(gun));
    return {next, {"3 left 7 down 90"}};
  }
  DeviceApiStatus ImportRecoil(ApiFamily, int gun, const std::string& path) override {
    calls.push_back("recoil import " + std::to_string(gun) + " " + path);
    return next;
  }
  DeviceApiStatus ExportRecoil(ApiFamily, int gun, const std::string& path) override {
    calls.push_back("recoil export " + std::to_string(gun) + " " + path);
    return next;
  }
  DeviceApiStatus WriteRecoil(ApiFamily) override {
    calls.push_back("recoil write");
    return next;
  }
  DeviceApiResult<std::map<std::string, std::string>> GetPower(ApiFamily) override {
    return {next, {{"battery", "50"}, {"phone", "samsung"}}};
  }
  DeviceApiResult<std::map<std::string, std::string>> GetMouseSystemSettings(ApiFamily) override {
    return {next, {{"pointer-speed", "10"}}};
  }
  DeviceApiStatus SetMouseSystemSettings(
      ApiFamily, const std::map<std::string, std::string>& changes) override {
    for (const auto& [k, v] : changes) calls.push_back("mouse system " + k + "=" + v);
    return next;
  }
  // A plain flag with no status: this pair of methods cannot be refused.
  bool LightingControl() override { return lighting; }
  void SetLightingControl(bool on) override { lighting = on; }
  // Keeps whatever the exported object installs. The property test later calls it directly,
  // standing in for a device change noticed on the API side.
  void SetChangeListener(ChangeListener l) override { listener = std::move(l); }
  DeviceApiResult<std::map<std::string, std::string>> GetHeadsetSettings(ApiFamily) override {
    return {next, {{"mic-level", "40"}, {"eq", "custom"}}};
  }
  DeviceApiStatus SetHeadsetSettings(ApiFamily family,
                                     const std::map<std::string, std::string>& changes) override {
    for (const auto& [k, v] : changes)
      calls.push_back(std::string(ApiKindName(family)) + " " + k + "=" + v);
    return next;
  }

  // Read again on every Properties call, so a test can change fields and then call listener to
  // make the change visible.
  DeviceProperties props;
  // A default-constructed status answers as success, as the end of the refusal test shows by
  // resetting it to {} and expecting a plain reply.
  DeviceApiStatus next;
  bool lighting = true;
  // Lines recorded by the mutating methods in call order; tests clear it before a block of calls
  // and compare it whole or through back().
  std::vector<std::string> calls;
  ChangeListener listener;
};

// Keeps every signal message it is connected to.
class SignalRecorder : public QObject {
  Q_OBJECT
 public:
  // Every signal message delivered to Take, in arrival order; the property test counts them to
  // make sure no duplicate signal arrives.
  std::vector<QDBusMessage> messages;
 public Q_SLOTS:
  void Take(const QDBusMessage& message) { messages.push_back(message); }
};

class DeviceApiDBusTest : public ::testing::Test {
 protected:
  // One dbus-daemon serves the whole suite. Each test still gets fresh named connections in SetUp
  // and drops them in TearDown.
  static void SetUpTestSuite() { bus_ = new testing::PrivateSessionBus(); }
  static void TearDownTestSuite() {
    delete bus_;
    bus_ = nullptr;
  }
  void SetUp() override {
    ASSERT_FALSE(bus_->Address().isEmpty()) << "dbus-daemon did not start";
    server_ = QDBusConnection::connectToBus(bus_->Address(), "api-server");
    // Two separate connections, so every call really travels through the daemon from one bus peer
    // to another instead of staying inside one connection.
    client_ = QDBusConnection::connectToBus(bus_->Address(), "api-client");
    ASSERT_TRUE(server_.isConnected() && client_.isConnected());
    // The object under test: it exports api_ on the server connection. SetUp stops if it could not
    // register.
    exported_ = std::make_unique<DBusDeviceApi>(api_, server_);
    ASSERT_TRUE(exported_->IsRegistered());
  }
  void TearDown() override {
    // The exported object is destroyed before the connection it is registered on is closed.
    exported_.reset();
    QDBusConnection::disconnectFromBus("api-server");
    QDBusConnection::disconnectFromBus("api-client");
  }
  QDBusMessage Call(const char* kind, const QString& method, const QVariantList& args = {},
                    const char* interface = kDeviceInterface) {
    // A null kind addresses the devices root object; otherwise the kind becomes the last path
    // segment, as in ".../mouse".
    const QString path = kind ? QString(kDevicesObjectPath) + "/" + kind : kDevicesObjectPath;
    QDBusMessage call =
        QDBusMessage::createMethodCall(server_.baseService(), path, interface, method);
    call.setArguments(args);
    // The call is sent asynchronously with a ten-second timeout. ServeUntil then waits for it, so
    // the exported object in this same process can handle the call while the client waits.
    QDBusPendingCall pending = client_.asyncCall(call, 10000);
    testing::ServeUntil([&] { return pending.isFinished(); });
    return pending.reply();
  }

  static testing::PrivateSessionBus* bus_;
  // Placeholder connections with an empty name; SetUp replaces both with the named connections
  // before any test body runs.
  QDBusConnection server_{""};
  QDBusConnection client_{""};
  ScriptedApi api_;
  SignalRecorder api_seen_;
  std::unique_ptr<DBusDeviceApi> exported_;
};

testing::PrivateSessionBus* DeviceApiDBusTest::bus_ = nullptr;

TEST_F(DeviceApiDBusTest, RefusalsArriveAsTheirNamedErrorsWithTheMessage) {
  // Each refusal the API can return, paired with the last part of the error name it must map to on
  // the bus.
  const std::pair<DeviceApiError, const char*> rows[] = {
      {DeviceApiError::NotPresent, "NotPresent"},
      {DeviceApiError::InvalidArgument, "InvalidArgument"},
      {DeviceApiError::LimitReached, "LimitReached"},
      {DeviceApiError::NotAProfile, "NotAProfile"},
      {DeviceApiError::WriteFailed, "WriteFailed"},
      {DeviceApiError::NoSuchMacro, "NoSuchMacro"},
      {DeviceApiError::NotAMacro, "NotAMacro"},
  };
  for (const auto& [error, name] : rows) {
    // The status is set before each call, so SelectProfile refuses with that error. The reply must
    // carry "org.korvalen.KORVALEN.Error." plus the name, and the message unchanged.
    api_.next = {error, "because of " + std::string(name)};
    QDBusMessage reply = Call("mouse", "SelectProfile", {QString("x")});
    ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage) << name;
    EXPECT_EQ(reply.errorName(), QString("org.korvalen.KORVALEN.Error.") + name);
    EXPECT_EQ(reply.errorMessage(), QString("because of ") + name);
  }
  // Back to success: the same method now answers with a plain reply, and the profile name reaches
  // the API.
  api_.next = {};
  EXPECT_EQ(Call("mouse", "SelectProfile", {QString("Night")}).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(api_.calls.back(), "mouse select Night");
}

TEST_F(DeviceApiDBusTest, ArgumentsAndAnswersKeepTheirShape) {
  QMap<QString, QString> changes{{"mode", "static"}, {"colour", "00FF00"}};
  ASSERT_EQ(Call("mousepad", "SetLight", {QVariant::fromValue(changes)}).type(),
            QDBusMessage::ReplyMessage);
  // The map is sent in QMap key order and forwarded in std::map key order, so colour is recorded
  // before mode.
  EXPECT_EQ(api_.calls, (std::vector<std::string>{"light colour=00FF00", "light mode=static"}));

  ASSERT_EQ(Call("keyboard", "RenameProfile", {QString("Day"), QString("Dawn")}).type(),
            QDBusMessage::ReplyMessage);
  EXPECT_EQ(api_.calls.back(), "rename Day Dawn");

  QDBusMessage list = Call("keyboard", "ListProfiles");
  ASSERT_EQ(list.type(), QDBusMessage::ReplyMessage);
  // Each profile entry travels as two strings and a bool.
  EXPECT_EQ(list.signature(), "a(ssb)");
  QList<DBusProfileEntry> entries;
  qvariant_cast<QDBusArgument>(list.arguments().at(0)) >> entries;
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[1].name, "Night");
  EXPECT_TRUE(entries[1].selected);

  EXPECT_EQ(Call("keyboard", "LightModes").signature(), "a(ys)");
  EXPECT_EQ(Call("keyboard", "GetLight").signature(), "a{ss}");
  QDBusMessage added = Call("headset", "AddProfile");
  EXPECT_EQ(added.arguments().value(0).toString(), "profile3");

  ASSERT_EQ(Call("mouse", "SyncLighting").type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(api_.calls.back(), "mouse sync");
  QDBusMessage frame = Call("keyboard", "GetLightFrame");
  ASSERT_EQ(frame.type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(frame.signature(), "au");
  QList<uint> entries2;
  qvariant_cast<QDBusArgument>(frame.arguments().at(0)) >> entries2;
  // The frame entries come back bit for bit as the API returned them, as an array of unsigned
  // 32-bit values.
  EXPECT_EQ(entries2, (QList<uint>{0xFF800040u, 0x000000FFu}));

  QMap<QString, QString> colours{{"*", "000000"}, {"Esc", "FF0000"}};
  // A negative group number must pass unchanged. calls.back() holds the Esc line because "*" sorts
  // before "Esc".
  ASSERT_EQ(Call("keyboard", "SetKeyColours", {-1, QVariant::fromValue(colours)}).type(),
            QDBusMessage::ReplyMessage);
  EXPECT_EQ(api_.calls.back(), "colour -1 Esc=FF0000");
  QDBusMessage got = Call("keyboard", "GetKeyColours", {2});
  EXPECT_EQ(got.signature(), "a{ss}");
  QMap<QString, QString> read;
  qvariant_cast<QDBusArgument>(got.arguments().at(0)) >> read;
  EXPECT_EQ(read.value("group"), "2");
}

TEST_F(DeviceApiDBusTest, KeysMacrosAndKeyboardSettingsKeepTheirShape) {
  QDBusMessage keys = Call("keyboard", "ListKeys");
  ASSERT_EQ(keys.type(), QDBusMessage::ReplyMessage) << keys.errorMessage().toStdString();
  EXPECT_EQ(keys.signature(), "a(ssss)");
  QList<DBusKeyEntry> entries;
  qvariant_cast<QDBusArgument>(keys.arguments().at(0)) >> entries;
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[1].name, "A");
  EXPECT_EQ(entries[1].text, "Door");
  EXPECT_EQ(entries[1].code, "70-00-00");
  EXPECT_EQ(entries[1].defaultCode, "20-00-04");

  QDBusMessage macros = Call("keyboard", "ListMacros");
  EXPECT_EQ(macros.signature(), "a(ss)");
  QList<DBusMacroEntry> macroEntries;
  qvariant_cast<QDBusArgument>(macros.arguments().at(0)) >> macroEntries;
  ASSERT_EQ(macroEntries.size(), 1);
  EXPECT_EQ(macroEntries[0].id, "2026_01_01");
  EXPECT_EQ(Call("keyboard", "GetKeyboardSettings").signature(), "a{ss}");
  EXPECT_EQ(Call("mousepad", "GetPower").signature(), "a{ss}");
  EXPECT_EQ(Call("mouse", "GetMouseSystemSettings").signature(), "a{ss}");
  EXPECT_EQ(Call("keyboard", "ImportMacro", {QString("/m/d.mac")}).arguments().value(0).toString(),
            "Door");
  QDBusMessage events = Call("keyboard", "MacroEvents", {QString("Door")});
  EXPECT_EQ(events.signature(), "as");
  EXPECT_EQ(events.arguments().value(0).toStringList(), (QStringList{"A down 50", "A up 0"}));
  QDBusMessage created = Call("keyboard", "CreateMacro", {QString("Knock"), QString("A down")});
  EXPECT_EQ(created.signature(), "s");
  EXPECT_EQ(created.arguments().value(0).toString(), "Knock");

  api_.calls.clear();
  const QMap<QString, QString> settings{{"six-key", "on"}};
  // Each of these calls must return a reply with no arguments at all (empty signature), and must
  // reach the API with its arguments in order.
  for (const auto& [method, args] : std::vector<std::pair<QString, QVariantList>>{
           {"SetKey", {QString("F5"), QString("media_play")}},
           {"SaveToKeyboard", {}},
           {"ExportMacro", {QString("Door"), QString("/m/e.mac")}},
           {"DeleteMacro", {QString("2")}},
           {"SetKeyboardSettings", {QVariant::fromValue(settings)}}}) {
    const QDBusMessage reply = Call("keyboard", method, args);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method.toStdString();
    EXPECT_EQ(reply.signature(), "") << method.toStdString();
  }
  EXPECT_EQ(api_.calls, (std::vector<std::string>{"keyboard key F5=media_play", "keyboard save",
                                                  "export macro Door /m/e.mac", "delete macro 2",
                                                  "keyboard six-key=on"}));

  api_.calls.clear();
  // RecoilBullets is also recorded in calls, so the expected list below begins with "recoil
  // bullets 2".
  QDBusMessage bullets = Call("mouse", "RecoilBullets", {2});
  EXPECT_EQ(bullets.signature(), "as");
  EXPECT_EQ(bullets.arguments().value(0).toStringList(), (QStringList{"3 left 7 down 90"}));
  for (const auto& [method, args] :
       std::vector<std::pair<QString, QVariantList>>{{"ImportRecoil", {1, QString("/r/a.shoot")}},
                                                     {"ExportRecoil", {3, QString("/r/b.shoot")}},
                                                     {"WriteRecoil", {}}}) {
    const QDBusMessage reply = Call("mouse", method, args);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method.toStdString();
  }
  EXPECT_EQ(api_.calls, (std::vector<std::string>{"recoil bullets 2", "recoil import 1 /r/a.shoot",
                                                  "recoil export 3 /r/b.shoot", "recoil write"}));

  // From here on every call is refused; ListKeys on the mouse object must come back as
  // InvalidArgument carrying the API's message.
  api_.next = {DeviceApiError::InvalidArgument, "the mouse has no keys"};
  QDBusMessage refused = Call("mouse", "ListKeys");
  ASSERT_EQ(refused.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(refused.errorName(), "org.korvalen.KORVALEN.Error.InvalidArgument");
  EXPECT_EQ(refused.errorMessage(), "the mouse has no keys");
}

TEST_F(DeviceApiDBusTest, HeadsetSettingsTravelAsTextMaps) {
  QDBusMessage got = Call("headset", "GetHeadsetSettings");
  ASSERT_EQ(got.signature(), "a{ss}");
  QMap<QString, QString> settings;
  qvariant_cast<QDBusArgument>(got.arguments().at(0)) >> settings;
  EXPECT_EQ(settings.value("mic-level"), "40");
  EXPECT_EQ(settings.value("eq"), "custom");
  api_.calls.clear();
  const QMap<QString, QString> changes{{"eq-save", "Night"}, {"mic-mute", "on"}};
  const QDBusMessage reply = Call("headset", "SetHeadsetSettings", {QVariant::fromValue(changes)});
  EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
  // The two settings arrive in key order, and each line carries the family name from the headset
  // path.
  EXPECT_EQ(api_.calls, (std::vector<std::string>{"headset eq-save=Night", "headset mic-mute=on"}));
  // The same call, now refused: the error name must come through while the map of changes is
  // unchanged.
  api_.next = {DeviceApiError::WriteFailed, "the library refused"};
  const QDBusMessage refused =
      Call("headset", "SetHeadsetSettings", {QVariant::fromValue(changes)});
  ASSERT_EQ(refused.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(refused.errorName(), "org.korvalen.KORVALEN.Error.WriteFailed");
}

TEST_F(DeviceApiDBusTest, PropertiesAreReadAndOnlyTheirChangesAnnounced) {
  // Properties are read through the standard org.freedesktop.DBus.Properties GetAll, with the
  // device interface name as its argument.
  QDBusMessage all =
      Call("mousepad", "GetAll", {QString(kDeviceInterface)}, "org.freedesktop.DBus.Properties");
  ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage);
  const QVariantMap props = qdbus_cast<QVariantMap>(all.arguments().at(0));
  EXPECT_EQ(props.value("Kind").toString(), "mousepad");
  // props is still default-constructed here, and its battery must read as -1 on the bus.
  EXPECT_EQ(props.value("Battery").toInt(), -1);

  // Subscribes to the mousepad object's PropertiesChanged signals before any change is made, so
  // the first announcement cannot be missed.
  ASSERT_TRUE(client_.connect(server_.baseService(), QString(kDevicesObjectPath) + "/mousepad",
                              "org.freedesktop.DBus.Properties", "PropertiesChanged", &api_seen_,
                              SLOT(Take(QDBusMessage))));
  api_.props.present = true;
  api_.props.battery = 80;
  api_.listener(ApiFamily::MousePad);
  // The listener is called twice, but only the first call finds anything new, so exactly one
  // signal should follow.
  api_.listener(ApiFamily::MousePad);  // nothing new: no second signal
  testing::ServeUntil([&] { return !api_seen_.messages.empty(); });
  // After the first signal arrives, the loop keeps running another 200 ms so that a stray second
  // signal would have time to land.
  testing::ServeUntil([] { return false; }, 200);
  ASSERT_EQ(api_seen_.messages.size(), 1u);
  // Argument 1 of PropertiesChanged is the map of changed properties; argument 0 is the interface
  // name.
  const QVariantMap changed = qdbus_cast<QVariantMap>(api_seen_.messages[0].arguments().at(1));
  // Only the two fields that were changed are in the map, listed in sorted key order.
  EXPECT_EQ(changed.keys(), (QStringList{"Battery", "Present"}));
  EXPECT_EQ(changed.value("Battery").toInt(), 80);
}

}  // namespace
}  // namespace korvalen

#include "test_device_api_dbus.moc"
