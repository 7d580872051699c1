#pragma once
// The recoil panel of the mouse page: four guns of 30 bullets, each bullet a horizontal and a
// vertical offset with their directions and a delay. It edits the gun files of the mouse's user
// folder (macro/RecoilGunFile.h) bullet by bullet and imports, exports and resets them; writing
// them to the mouse is the mouse device's (CMarovexMouseDevice::WriteRecoilData).

#include <string>
#include <string_view>

#include "device/panel/DeviceRecoilPanel.h"
#include "macro/RecoilGunFiles.h"
#include "uilib/controls/UIHorizontalLayout.h"

namespace DuiLib {
class COptionUI;
class CTabLayoutUI;
}  // namespace DuiLib

namespace korvalen {

class CShootControlUI : public DuiLib::CHorizontalLayoutUI, public IDeviceRecoilPanel {
 public:
  CShootControlUI();

  // UI library identity: class "ShootControlUI", interface "ShootControl".
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  void SetUserFolder(const std::string& path) override { m_userFolder = path; }
  void SetDefaultFolder(const std::string& path) override { m_defaultFolder = path; }
  const std::string& GetUserFolder() const { return m_userFolder; }
  const std::string& GetDefaultFolder() const { return m_defaultFolder; }

  // Finds the controls, then gives every gun whose user file does not parse its factory file.
  void Bind() override;
  bool IsBound() const { return m_bound; }

  void SelectGun(int gun) override;
  // Clamped to 0..29; nothing for a negative index before any bullet was shown.
  void SelectBullet(int bullet) override;
  void PrevBullet();
  void NextBullet();
  // Shows the current bullet of the current gun.
  void LoadBullet();
  // The shown bullet into the current gun's user file; false when nothing was written.
  bool SaveBullet();
  void UpdateXCaption();
  void UpdateYCaption();

  RecoilCopyResult ResetGun(int gun);
  RecoilCopyResult ResetCurrentGun();
  // Nothing for an empty path.
  RecoilCopyResult ImportGun(const std::string& path);
  RecoilCopyResult ExportGun(const std::string& path);

  int GetCurrentGun() const { return m_currentGun; }
  int GetCurrentBullet() const { return m_currentBullet; }
  int GetGunCount() const { return m_gunCount; }
  int GetBulletCount() const { return m_bulletCount; }
  std::string GunFilePath(int gun) const;

  // While a write to the mouse runs, its button is disabled and says so.
  void ShowWriting(bool writing) override;

 private:
  DuiLib::COptionUI* Option(std::string_view name);
  DuiLib::CControlUI* Find(std::string_view name);

  std::string m_userFolder;
  std::string m_defaultFolder;
  DuiLib::COptionUI* m_firstGun = nullptr;
  DuiLib::CControlUI* m_importButton = nullptr;
  DuiLib::CControlUI* m_exportButton = nullptr;
  DuiLib::CControlUI* m_saveButton = nullptr;
  DuiLib::CControlUI* m_resetButton = nullptr;
  DuiLib::CTabLayoutUI* m_imageSwitch = nullptr;
  DuiLib::CControlUI* m_editLayout = nullptr;
  DuiLib::CControlUI* m_indexLabel = nullptr;
  DuiLib::CControlUI* m_prevButton = nullptr;
  DuiLib::CControlUI* m_nextButton = nullptr;
  DuiLib::COptionUI* m_firstBullet = nullptr;
  DuiLib::COptionUI* m_xCheck = nullptr;
  DuiLib::COptionUI* m_yCheck = nullptr;
  DuiLib::CControlUI* m_xEdit = nullptr;
  DuiLib::CControlUI* m_yEdit = nullptr;
  DuiLib::CControlUI* m_delayEdit = nullptr;
  int m_currentGun = 0;
  int m_currentBullet = -1;
  int m_gunCount = kRecoilGunCount;
  int m_bulletCount = kRecoilBulletCount;
  bool m_bound = false;
};

void RegisterShootControlClass();

}  // namespace korvalen
