/*
 * Implements the recoil panel's editing of the gun files in the mouse's user folder. Bind looks up
 * the child controls once and gives any gun whose user file does not parse its factory copy.
 * Selecting a gun or bullet updates the option buttons and always rereads the bullet from disk
 * into the edits. SaveBullet writes the edits back into the current gun's file. Import, export and
 * reset go through the recoil file helpers, and import and reset then reshow the current bullet.
 */
#include "ui/ShootControlUI.h"

#include <algorithm>
#include <array>

#include "common/DebugLog.h"
#include "common/FileUtils.h"
#include "uilib/controls/UIOption.h"
#include "uilib/controls/UITabLayout.h"
#include "uilib/core/UIControlFactory.h"
#include "uilib/core/UIString.h"

namespace korvalen {

using namespace DuiLib;

namespace {

// Prefixes take the gun or bullet index from 0; the texts below are resource ids, not captions.
constexpr const char* kGunPrefix = "shoot_gun_op_";
constexpr const char* kBulletPrefix = "bullet_op_";
constexpr const char* kLeftText = "mouse_move_to_left_text";
constexpr const char* kRightText = "mouse_move_to_right_text";
constexpr const char* kUpText = "mouse_move_to_up_text";
constexpr const char* kDownText = "mouse_move_to_down_text";
constexpr const char* kSaveText = "shoot_save_text";
constexpr const char* kWritingText = "shoot_writing_text";

// Resource text is switched on before SetText, so the id is handed over as resource text.
void SetCaption(COptionUI* check, const char* id) {
  if (!check) return;
  check->SetResourceText(true);
  check->SetText(id);
}

}  // namespace

// Lets the UI library create this panel from the class name "CShootControlUI".
void RegisterShootControlClass() {
  CControlFactory::GetInstance()->RegistControl("CShootControlUI",
                                                [] { return new CShootControlUI; });
}

CShootControlUI::CShootControlUI() = default;

std::string CShootControlUI::GetClass() const {
  return "ShootControlUI";
}

// Names match without regard to case. The static_cast to IDeviceRecoilPanel* yields that base's
// subobject, which need not share the address of this.
void* CShootControlUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "ShootControl")) return static_cast<CShootControlUI*>(this);
  if (EqualsNoCase(name, kDeviceRecoilPanelInterface))
    return static_cast<IDeviceRecoilPanel*>(this);
  return CHorizontalLayoutUI::GetInterface(name);
}

CControlUI* CShootControlUI::Find(std::string_view name) {
  return FindSubControl(name);
}

// Gives nullptr both for a missing control and for one that does not answer the "Option"
// interface.
COptionUI* CShootControlUI::Option(std::string_view name) {
  CControlUI* c = Find(name);
  return c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
}

std::string CShootControlUI::GunFilePath(int gun) const {
  return RecoilGunPath(m_userFolder, gun);
}

// Of the gun and bullet options, only the first of each is checked here. The later ones are looked
// up by name on every selection.
void CShootControlUI::Bind() {
  m_firstGun = Option(std::string(kGunPrefix) + "0");
  m_importButton = Find("shootdate_import_btn");
  m_exportButton = Find("shootdate_export_btn");
  m_saveButton = Find("shootdate_save_btn");
  m_resetButton = Find("shootdate_reset_btn");
  CControlUI* images = Find("shoot_image_display_switch");
  m_imageSwitch = images ? static_cast<CTabLayoutUI*>(images->GetInterface("TabLayout")) : nullptr;
  m_editLayout = Find("bullet_edit_layout");
  m_indexLabel = Find("bullet_select_index");
  m_prevButton = Find("bullet_selected_prev");
  m_nextButton = Find("bullet_selected_next");
  m_firstBullet = Option(std::string(kBulletPrefix) + "0");
  m_xCheck = Option("bullet_x_check");
  m_yCheck = Option("bullet_y_check");
  m_xEdit = Find("bullet_x_eidt");
  m_yEdit = Find("bullet_y_eidt");
  m_delayEdit = Find("bullet_delay_eidt");
  const std::array<const void*, 16> controls = {
      m_firstGun,   m_importButton, m_exportButton, m_saveButton, m_resetButton, m_imageSwitch,
      m_editLayout, m_indexLabel,   m_prevButton,   m_nextButton, m_firstBullet, m_xCheck,
      m_yCheck,     m_xEdit,        m_yEdit,        m_delayEdit};
  // m_bound is true only when all 16 lookups succeeded. The gun files below are checked even when
  // it is false.
  m_bound = std::all_of(controls.begin(), controls.end(), [](const void* c) { return c; });
  if (!m_bound) DebugLog("压枪面板: 控件不全");
  for (int g = 0; g < m_gunCount; ++g) {
    // m_currentBullet is still -1 during Bind, so the SelectBullet inside ResetGun returns at once
    // and nothing is shown yet.
    if (LoadJsonFile(GunFilePath(g)).isNull()) ResetGun(g);
  }
}

// Clears every gun option and then marks only the clamped one. With m_gunCount 4, SelectGun(7)
// selects gun 3. The image tab's index follows the gun index.
void CShootControlUI::SelectGun(int gun) {
  for (int g = 0; g < m_gunCount; ++g)
    if (COptionUI* o = Option(kGunPrefix + std::to_string(g))) o->Selected(false, false);
  m_currentGun = std::clamp(gun, 0, m_gunCount - 1);
  if (COptionUI* o = Option(kGunPrefix + std::to_string(m_currentGun))) o->Selected(true, false);
  if (m_imageSwitch) m_imageSwitch->SelectItem(m_currentGun, false);
}

void CShootControlUI::SelectBullet(int bullet) {
  // Before any bullet was shown (a reset while binding) there is none to select again.
  if (bullet < 0 && m_currentBullet < 0) return;
  for (int b = 0; b < m_bulletCount; ++b)
    if (COptionUI* o = Option(kBulletPrefix + std::to_string(b))) o->Selected(false, false);
  // Prev at bullet 0 asks for -1 and stays at 0, and Next at the last bullet stays there. Either
  // way the bullet is reloaded from the file.
  m_currentBullet = std::clamp(bullet, 0, m_bulletCount - 1);
  if (COptionUI* o = Option(kBulletPrefix + std::to_string(m_currentBullet)))
    o->Selected(true, false);
  // The label counts from 1, so bullet 0 shows "1".
  if (m_indexLabel) m_indexLabel->SetText(std::to_string(m_currentBullet + 1));
  LoadBullet();
}

void CShootControlUI::PrevBullet() {
  SelectBullet(m_currentBullet - 1);
}

void CShootControlUI::NextBullet() {
  SelectBullet(m_currentBullet + 1);
}

void CShootControlUI::LoadBullet() {
  if (m_currentBullet < 0) return;
  // The file is read again on every call, so unsaved edits to the shown bullet are replaced.
  const RecoilBullet b = ReadRecoilBullet(LoadJsonFile(GunFilePath(m_currentGun)), m_currentBullet);
  if (m_xCheck) m_xCheck->Selected(b.left, false);
  if (m_yCheck) m_yCheck->Selected(b.up, false);
  // Captions are refreshed after the check boxes are set, so they match the loaded directions.
  UpdateXCaption();
  UpdateYCaption();
  if (m_xEdit) m_xEdit->SetText(std::to_string(b.x));
  if (m_yEdit) m_yEdit->SetText(std::to_string(b.y));
  if (m_delayEdit) m_delayEdit->SetText(std::to_string(b.delay));
}

// Reads the whole document, replaces only the current bullet and writes it all back, so the other
// bullets are kept. A missing check box counts as unselected.
bool CShootControlUI::SaveBullet() {
  if (m_currentBullet < 0 || !m_xEdit || !m_yEdit || !m_delayEdit) return false;
  const std::string path = GunFilePath(m_currentGun);
  Json::Value document = LoadJsonFile(path);
  RecoilBullet b;
  b.x = RecoilNumberOfText(m_xEdit->GetText());
  b.y = RecoilNumberOfText(m_yEdit->GetText());
  b.delay = RecoilNumberOfText(m_delayEdit->GetText());
  b.left = m_xCheck && m_xCheck->IsSelected();
  b.up = m_yCheck && m_yCheck->IsSelected();
  if (!WriteRecoilBullet(document, m_currentBullet, b)) return false;
  // A nonzero error from SaveJsonFile is logged with the path and counts as not written.
  if (const int error = SaveJsonFile(path, document); error != 0) {
    DebugLog("压枪面板: 保存 %s 失败 (%d)", path.c_str(), error);
    return false;
  }
  return true;
}

void CShootControlUI::UpdateXCaption() {
  if (m_xCheck) SetCaption(m_xCheck, m_xCheck->IsSelected() ? kLeftText : kRightText);
}

void CShootControlUI::UpdateYCaption() {
  if (m_yCheck) SetCaption(m_yCheck, m_yCheck->IsSelected() ? kUpText : kDownText);
}

RecoilCopyResult CShootControlUI::ResetGun(int gun) {
  // The current bullet is reshown whether or not the reset succeeded.
  const RecoilCopyResult result = ResetRecoilGun(m_userFolder, m_defaultFolder, gun);
  SelectBullet(m_currentBullet);
  return result;
}

RecoilCopyResult CShootControlUI::ResetCurrentGun() {
  return ResetGun(m_currentGun);
}

RecoilCopyResult CShootControlUI::ImportGun(const std::string& path) {
  // An empty path gives a default-constructed result without touching any file.
  if (path.empty()) return {};
  const RecoilCopyResult result = ImportRecoilGun(m_userFolder, m_currentGun, path);
  // Unlike a reset, the view is reloaded only when the import reports ok.
  if (result.ok()) SelectBullet(m_currentBullet);
  return result;
}

RecoilCopyResult CShootControlUI::ExportGun(const std::string& path) {
  if (path.empty()) return {};
  return ExportRecoilGun(m_userFolder, m_currentGun, path);
}

// The button is disabled while writing, and its text id switches between the writing and save
// texts.
void CShootControlUI::ShowWriting(bool writing) {
  if (!m_saveButton) return;
  m_saveButton->SetEnabled(!writing);
  m_saveButton->SetResourceText(true);
  m_saveButton->SetText(writing ? kWritingText : kSaveText);
}

}  // namespace korvalen
