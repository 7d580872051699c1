// The mouse device object's ready and sync sequences, status record, notifications, profile
// and button list.

#include <algorithm>
#include <memory>
#include <utility>

#include "common/DebugLog.h"
#include "common/JsonDocumentFile.h"
#include "device/KeyboardParamBlock.h"
#include "device/MarovexMouseDevice.h"
#include "device/MouseChannelReads.h"
#include "device/panel/DeviceKeyLight.h"
#include "keys/AssignmentText.h"
#include "macro/MacroList.h"
#include "uilib/controls/UILabel.h"
#include "uilib/controls/UIList.h"
#include "uilib/controls/UIListContainerElement.h"
#include "uilib/core/UIResourceManager.h"

namespace korvalen {

namespace {

// Size limit passed to ReadJsonDocument for default_light.json: 1 << 20 = 1,048,576 bytes.
constexpr size_t kMaxLightListBytes = 1 << 20;
// Index of the element of the "DefaultLightName" array that lists the mouse's modes.
constexpr size_t kKindIndexMouse = 1;
// Layout of each button list row. ShowButtonList tells the two labels apart only by colour, so
// kNameColour and kAssignmentColour must stay different.
constexpr int kRowHeight = 25;
constexpr int kNameWidth = 200;
constexpr int kAssignmentWidth = 180;
constexpr DuiLib::ARGB kNameColour = 0xFFFFFFFF;
constexpr DuiLib::ARGB kAssignmentColour = 0xFF0099FF;

// Looks up a resource string by id. It also serves as the translate function of the assignment
// text.
std::string Text(std::string_view id) {
  return DuiLib::CResourceManager::GetInstance()->GetText(std::string(id));
}

// Builds a record whose current and default assignments are both the button's factory code, with
// keyIndex set to the button. MouseDefaultButton's result is dereferenced directly, so the caller
// must pass a button that it knows.
KeyAssignmentRecord FactoryRecord(int button) {
  KeyAssignmentRecord record;
  const KeyCode code = MouseDefaultButton(button)->defaultCode;
  record.assignment = {static_cast<uint16_t>(button), code.type, code.param1, code.param2};
  record.defaultAssignment = record.assignment;
  return record;
}

}  // namespace

// ---- Ready and sync ----

void CMarovexMouseDevice::OnDeviceReady() {
  // The shared optional carries the result from the I/O worker to the UI-thread completion. RunIo
  // drops both if the connection generation changes in between.
  auto reading = std::make_shared<std::optional<MouseTablesReading>>();
  RunIo([this, reading] { *reading = ReadMouseTables(m_commandChannel); },
        [this, reading] {
          // The order matters: the tables give the button positions and resolution scale, which
          // the profile display needs to turn slider positions into numbers. The lighting thread
          // starts last.
          TakeTables(*reading);
          LoadProfile();
          ShowProfile();
          StartLightingThread();
        });
}

void CMarovexMouseDevice::TakeTables(const std::optional<MouseTablesReading>& reading) {
  if (!reading) {
    // The previous tables stay: they are the mouse's until it says otherwise.
    DebugLog("mouse: tables not read; the previous ones stay");
    return;
  }
  m_deviceInfo = reading->info;
  m_readKeyMap = reading->keyMap;
  // Byte 5 is the byte that KeyTablesNow and WriteKeyMap read as the button count K.
  const int k = m_deviceInfo[5];
  m_buttonPositions = FindMouseButtonPositions(k, m_readKeyMap);
  // Without a scale, StageCpi and DpiTextToPosition return nothing, ChangeStageCpi fails, and
  // ApplyScaleToControls leaves the controls as they are.
  m_dpiScale = MouseDpiScale::FromInfo(m_deviceInfo);
  if (!m_dpiScale) DebugLog("mouse: information record gives no resolution step");
  ApplyScaleToControls();
}

void CMarovexMouseDevice::OnSyncRequest() {
  // The lighting thread reports every pass as Suspended until this flag is cleared.
  m_commandChannel.SetLightingSuspended(false);
  auto reading =
      std::make_shared<std::optional<MouseOnboardReading>>(ReadMouseOnboard(m_commandChannel));
  RunOnUi([this, reading] {
    TakeOnboardState(*reading);
    ShowProfile();
  });
}

void CMarovexMouseDevice::TakeOnboardState(const std::optional<MouseOnboardReading>& reading) {
  if (!reading) {
    DebugLog("mouse: onboard state not read; the profile stays as it is");
    return;
  }
  m_activeProfile = reading->activeProfile;
  m_paramBlock = reading->block;
  const uint8_t before = m_lightInfo.mode;
  // The parameter block is decoded into m_lightInfo through the mode codes of the lighting list.
  ApplyMouseParams(m_paramBlock, m_modeCodes, m_lightInfo);
  if (m_lightInfo.mode != before) ClearKeyStates();
  TakeLightSetting(m_lightInfo);
  // Without a loaded profile the device state and lighting change, but nothing is stored.
  if (!IsProfileLoaded()) return;
  // The block's stage byte becomes the profile's active stage.
  m_profile.SetStageActive(m_paramBlock[kMouseActiveStageByte]);
  m_profile.SetLightInfo(m_lightInfo);
  SaveProfile();
}

void CMarovexMouseDevice::PollPowerState() {
  if (IsPollingPaused() || !m_commandChannel.IsOpen()) return;
  // Through the receiver with the mouse out of reach, no status is read and the display keeps its
  // last record.
  if (!m_commandChannel.QueryWirelessLink()) return;
  std::array<uint8_t, 6> record{};
  const int result = m_commandChannel.ReadShort(record.data(), record.size(), 0);
  if (result != kChannelOk) {
    DebugLog("mouse: status record not read (%d)", result);
    return;
  }
  // Byte 3 is overwritten with the channel type, 1 for the receiver and 0 for the cable, before
  // display.
  record[3] = m_commandChannel.IsWireless() ? 1 : 0;
  ShowPowerStateOnUi(record);
}

// ---- Notifications ----

void CMarovexMouseDevice::OnEventCode(uint16_t code) {
  // The glow runs only on the cable, and only while the current mode is the glow mode.
  if (code == kEventCodeGlow && !m_commandChannel.IsWireless()) {
    if (CurrentLightParams().mode == kGlowMode) TriggerGlow();
    return;
  }
  // Only codes above the sync request code are notifications; HandleEventCode has already dealt
  // with the sync request itself.
  if (code > kEventCodeSyncRequest) OnDeviceNotification(code);
}

void CMarovexMouseDevice::OnDeviceNotification(uint16_t value) {
  // For example, 0x1123 gives high 0x11 and low 0x23: active profile 3 and stage (0x23 >> 4) &
  // 0x0F = 2. High 0x10 changes only the profile; any other high byte is ignored.
  const uint8_t high = static_cast<uint8_t>(value >> 8);
  const uint8_t low = static_cast<uint8_t>(value & 0xFF);
  if ((high != 0x10 && high != 0x11) || !m_commandChannel.IsOpen()) return;
  RunOnUi([this, high, low] {
    m_activeProfile = low & 0x0F;
    if (high == 0x11) m_paramBlock[kMouseActiveStageByte] = (low >> 4) & 0x0F;
    ShowProfile();
  });
}

// ---- Profile ----

bool CMarovexMouseDevice::LoadProfile() {
  if (!CMarovexUSBDevice::LoadProfile()) return false;
  // A list longer than kMouseButtonCount is kept whole.
  m_keyList = m_profile.GetKeyList();
  // Every logical button is addressed by its index: a short list gets the factory records.
  for (int i = static_cast<int>(m_keyList.size()); i < kMouseButtonCount; ++i)
    m_keyList.push_back(FactoryRecord(i));
  m_dpiStages = m_profile.GetDpiStages();
  m_system = m_profile.GetSystemSettings();
  return true;
}

int CMarovexMouseDevice::ShowKeyAssignments() {
  m_lightInfo = m_profile.GetLightInfo();
  // The key states are cleared when the profile's mode differs from the mode the lighting thread
  // is running.
  if (m_lightInfo.mode != CurrentLightParams().mode) ClearKeyStates();
  TakeLightSetting(m_lightInfo);
  TakeLightingLists();
  // Always returns 1, unlike the base version, which checks for a bound document.
  return 1;
}

void CMarovexMouseDevice::ReloadProfile() {
  if (!IsProfileLoaded()) return;
  // Reloads the document from the default profile path, replacing the key list, stages and system
  // settings held in memory.
  m_profile.LoadDocument(DefaultProfilePath());
  m_keyList = m_profile.GetKeyList();
  for (int i = static_cast<int>(m_keyList.size()); i < kMouseButtonCount; ++i)
    m_keyList.push_back(FactoryRecord(i));
  m_dpiStages = m_profile.GetDpiStages();
  m_system = m_profile.GetSystemSettings();
  ShowKeyAssignments();
  SaveProfile();
  ShowProfile();
}

bool CMarovexMouseDevice::RestoreDefaults() {
  if (!IsProfileLoaded()) return false;
  ReloadProfile();
  // Both writes are posted to the I/O worker, so true does not mean that they reached the mouse.
  WriteCurrentKeyMap(0);
  WriteDeviceParams(0, 0, 1, 0, 0);
  return true;
}

void CMarovexMouseDevice::LoadLightingLists() {
  std::vector<int32_t> codes;
  const JsonDocument file =
      ReadJsonDocument(DefaultDataFolder() + "default_light.json", kMaxLightListBytes);
  if (file.state == JsonFileState::Valid) {
    const Json::Value& kinds = file.document["DefaultLightName"];
    const Json::Value& modes = kinds.isArray() && kinds.size() > kKindIndexMouse
                                   ? kinds[Json::ArrayIndex(kKindIndexMouse)]
                                   : Json::Value::nullSingleton();
    if (modes.isArray()) {
      for (const Json::Value& mode : modes) {
        const Json::Value& value = mode.isObject() ? mode["value"] : Json::Value::nullSingleton();
        // A mode with no integer value gets its own position. For example, modes {value 7}, {},
        // {value 9} give codes 7, 1, 9, and the padding below adds 3, 4 and so on up to
        // kBuiltinLightModes − 1.
        codes.push_back(value.isInt() ? value.asInt() : static_cast<int32_t>(codes.size()));
      }
    }
  }
  // A list with fewer codes than built-in modes: the missing ones go as their own number.
  for (auto i = static_cast<int32_t>(codes.size()); i < kBuiltinLightModes; ++i) codes.push_back(i);
  m_modeCodes = std::move(codes);
  // Macro names follow the list order, which AssignmentText uses to name macro assignments.
  m_macroNames.clear();
  for (const MacroListEntry& entry : LoadMacroList(MacroFolder()))
    m_macroNames.push_back(entry.name);
}

void CMarovexMouseDevice::ShowProfile() {
  // The light list file and the macro list are read again on every display.
  LoadLightingLists();
  ShowButtonList();
  // At most kMouseStageCount stages are shown. Controls of stages missing from the profile keep
  // what they showed.
  const int count = std::min<int>(static_cast<int>(m_dpiStages.size()), kMouseStageCount);
  for (int i = 0; i < count; ++i) {
    const DpiStage& stage = m_dpiStages[static_cast<size_t>(i)];
    SetStageEnabled(i, stage.active != 0);
    ShowStageDpi(i, stage.dpiX);
    // For example, red 0x12, green 0x34 and blue 0x56 give 0xFF123456.
    SetStageColour(i, 0xFF000000u | stage.red << 16 | stage.green << 8 | stage.blue);
  }
  SetPollingRateOption(m_system.reportRate);
}

void CMarovexMouseDevice::SetFunctionPage(int page) {
  CMarovexUSBDevice::SetFunctionPage(page);
  if (DuiLib::CControlUI* hint = FindSubControl("device_tishi_info")) hint->SetVisible(false);
  // The mouse's picture serves the lighting and key pages; the macro, settings and recoil pages
  // need the width of the window.
  if (DuiLib::CControlUI* column = FindSubControl("mouse_select_column"))
    column->SetVisible(page <= 2);  // 1 lighting, 2 keys
}

// ---- Buttons ----

std::optional<std::string> CMarovexMouseDevice::AssignmentText(const KeyAssignmentHalf& a) const {
  const KeyCode code{a.type, a.param1, a.param2};
  // A gun assignment is named from its param1 alone, before the general description.
  if (code.type == kAssignmentGun) {
    // Only four guns have names; another number names no function.
    const std::optional<std::string> id = GunNameId(code.param1);
    return id ? Text(*id) : std::string(kNoFunctionLiteral);
  }
  AssignmentTextContext context;
  context.translate = Text;
  context.macroNames = m_macroNames;
  context.mouseFunctionName = MouseFunctionNameId;
  return DescribeAssignment(code, context);
}

void CMarovexMouseDevice::ShowButtonList() {
  auto* list = dynamic_cast<DuiLib::CListUI*>(FindSubControl("device_setkeyinfo_list"));
  // The list is emptied and rebuilt on every call.
  if (list) list->RemoveAll();
  for (size_t i = 0; i < m_keyList.size(); ++i) {
    const std::optional<std::string> text = AssignmentText(m_keyList[i].assignment);
    // A record with no text gets neither a caption nor a row.
    if (!text) continue;
    const auto button = static_cast<int>(i);
    // A button past the key count, or with no bound control, is skipped in the same way.
    IDeviceKeyLight* key = button < GetKeyCount() ? GetKeyButton(button) : nullptr;
    if (!key) continue;
    const std::optional<MouseButtonInfo> info = MouseDefaultButton(button);
    const std::string name = info ? Text(info->nameId) : std::string();
    // The caption's second argument is true when the assignment equals the default in type and
    // both params; keyIndex is not compared.
    key->SetKeyCaption(
        name + "\n" + *text,
        m_keyList[i].assignment.type == m_keyList[i].defaultAssignment.type &&
            m_keyList[i].assignment.param1 == m_keyList[i].defaultAssignment.param1 &&
            m_keyList[i].assignment.param2 == m_keyList[i].defaultAssignment.param2);
    if (!list) continue;
    // Rows are padded up to the button's index, so that item index equals button index. For
    // example, if buttons 0 and 1 were skipped, button 2 adds three rows, and rows 0 and 1 stay
    // hidden and disabled.
    while (list->GetCount() < button + 1) {
      auto* row = new DuiLib::CListContainerElementUI;
      row->SetFixedHeight(kRowHeight);
      for (const auto& [width, colour] :
           {std::pair{kNameWidth, kNameColour}, std::pair{kAssignmentWidth, kAssignmentColour}}) {
        auto* label = new DuiLib::CLabelUI;
        label->SetFixedWidth(width);
        label->SetTextColor(colour);
        if (colour == kAssignmentColour) label->SetAttribute("endellipsis", "true");
        row->Add(label);
      }
      row->SetVisible(false);
      row->SetEnabled(false);
      list->Add(row);
    }
    auto* row = dynamic_cast<DuiLib::CListContainerElementUI*>(list->GetItemAt(button));
    // A row with fewer than two labels is left as it is.
    if (!row || row->GetCount() < 2) continue;
    row->GetItemAt(0)->SetText(name);
    row->GetItemAt(1)->SetText(*text);
    // A row shows only while its button's key is shown.
    row->SetVisible(key->IsKeyShown());
  }
  if (list) {
    // The list is shown and repainted even when every row is hidden.
    list->SetVisible(true);
    list->Invalidate();
  }
}

}  // namespace korvalen
