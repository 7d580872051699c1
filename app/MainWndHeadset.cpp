// The headset's audio panels: equaliser options, band sliders, custom curves, microphone,
// side-tone and voice changer. They act only while the headset is the active device.

#include <string>
#include <string_view>

#include "app/HeadsetRouting.h"
#include "app/MainWnd.h"
#include "common/TextCompare.h"
#include "device/DeviceType.h"
#include "device/MarovexHS6533Device.h"
#include "ui/MsgWnd.h"
#include "ui/Voice6533ControlUI.h"
#include "uilib/controls/UIOption.h"
#include "uilib/controls/UISlider.h"
#include "uilib/core/UIString.h"

namespace korvalen {

using namespace DuiLib;

namespace {

// Returns -1 when the control is null or has no slider interface. SetEqBand, SetMicVolume and
// SetMonitorVolume then receive -1 as the value.
int SliderValue(CControlUI* control) {
  auto* slider = control ? static_cast<CSliderUI*>(control->GetInterface("Slider")) : nullptr;
  return slider ? slider->GetValue() : -1;
}

// False for a null control or one without an option interface. The mute handlers below negate this
// result, so such a sender would request muting.
bool OptionSelected(CControlUI* control) {
  auto* option = control ? static_cast<COptionUI*>(control->GetInterface("Option")) : nullptr;
  return option && option->IsSelected();
}

// Looks the voice panel up by name among the headset's own subcontrols. A null headset or a
// missing item gives null, and callers then skip the panel.
CVoice6533ControlUI* VoiceControl(CMarovexHS6533Device* headset) {
  CControlUI* item = headset ? headset->FindSubControl("Voice6533ControlItem") : nullptr;
  return item ? static_cast<CVoice6533ControlUI*>(item->GetInterface("Voice6533Control")) : nullptr;
}

}  // namespace

// Null unless the active device reports the headset type and exposes the HS6533 interface. Each
// handler below treats null as handled with nothing to do.
CMarovexHS6533Device* ActiveHeadset(const CMainWnd& window) {
  CMarovexUSBDevice* device = window.ActiveDevice();
  if (!device || device->GetDeviceType() != DeviceType::Headset) return nullptr;
  return static_cast<CMarovexHS6533Device*>(device->GetInterface("MarovexHS6533Device"));
}

// The sink keeps the window's address, so audio messages the headset raises later appear as boxes
// over this window at its DPI at that moment. The window has to stay alive while the headset may
// still call the sink.
void BindHeadsetMessages(CMainWnd& window, CMarovexUSBDevice* device) {
  auto* headset =
      device ? static_cast<CMarovexHS6533Device*>(device->GetInterface("MarovexHS6533Device"))
             : nullptr;
  if (!headset) return;
  CMainWnd* self = &window;
  headset->SetAudioMessageSink([self](const std::string& text) {
    ShowMessageBox(self->GetHWND(), "", text, self->GetPaintManager().GetDPIObj()->GetDPI(), false,
                   0);
  });
}

// Only the save and delete buttons are claimed, compared without case. Both report handled even
// when no headset is active.
bool OnHeadsetClick(CMainWnd& window, const std::string& name) {
  const bool save = EqualsNoCase(name, "hs_EQ_btn_save");
  if (!save && !EqualsNoCase(name, "hs_EQ_btn_delete")) return false;
  CMarovexHS6533Device* headset = ActiveHeadset(window);
  if (!headset) return true;
  if (!save) {
    headset->DeleteCustomEq();
    return true;
  }
  CVoice6533ControlUI* panel = VoiceControl(headset);
  const std::string text = panel ? panel->NameEditText() : std::string();
  // A result of 0 from SaveCustomEq shows the message box; other results show nothing here.
  if (headset->SaveCustomEq(text) == 0)
    ShowMessageBox(window.GetHWND(), "", "message_text_5",
                   window.GetPaintManager().GetDPIObj()->GetDPI(), true, 0);
  return true;
}

// Each name is tested only under its own message type, so a slider name never matches on a
// selection change.
bool OnHeadsetNotify(CMainWnd& window, TNotifyUI& msg) {
  if (!msg.pSender) return false;
  const std::string name = msg.pSender->GetName();
  const bool select = msg.sType == DUI_MSGTYPE_SELECTCHANGED;
  const bool value = msg.sType == DUI_MSGTYPE_VALUECHANGED;
  const bool item = msg.sType == DUI_MSGTYPE_ITEMSELECT;
  const int preset = select ? IndexAfterPrefix(name, "6533_eq_option_") : -1;
  const int band = value ? IndexAfterPrefix(name, "6533_eq_hz_slider_") : -1;
  const int magic = select ? IndexAfterPrefix(name, "magic_option_") : -1;
  const bool combo = item && EqualsNoCase(name, "custom_eq_name_combo");
  const bool micLevel = value && EqualsNoCase(name, "6533_MicIn_slider");
  const bool micOption = select && EqualsNoCase(name, "6533_MicIn_option");
  const bool monitorLevel = value && EqualsNoCase(name, "6533_MicMoniter_slider");
  const bool monitorOption = select && EqualsNoCase(name, "6533_MicMoniter_option");
  const bool magicOption = select && EqualsNoCase(name, "magic_enable_option");
  // No name matched, so false leaves the message to other handlers.
  if (preset < 0 && band < 0 && magic < 0 && !combo && !micLevel && !micOption && !monitorLevel &&
      !monitorOption && !magicOption)
    return false;
  CMarovexHS6533Device* headset = ActiveHeadset(window);
  if (!headset) return true;
  if (preset >= 0) {
    // The option group also reports the option that lost its selection.
    if (OptionSelected(msg.pSender)) headset->SelectEqPreset(preset);
  } else if (band >= 0) {
    headset->SetEqBand(band, SliderValue(msg.pSender));
  } else if (magic >= 0) {
    if (OptionSelected(msg.pSender)) headset->SelectMagicVoice(magic);
  } else if (combo) {
    if (CVoice6533ControlUI* panel = VoiceControl(headset)) panel->SetNameEditText("");
    // The combo's chosen item index arrives in wParam. The save button reads the name edit, so
    // clearing it means the text typed for an earlier curve is not reused.
    headset->SelectCustomEq(static_cast<int>(msg.wParam));
  } else if (micLevel) {
    headset->SetMicVolume(SliderValue(msg.pSender));
  } else if (micOption) {
    // A selected option means the microphone is on, hence the negation; the monitor option below
    // works the same way.
    headset->SetMicMuted(!OptionSelected(msg.pSender));
  } else if (monitorLevel) {
    headset->SetMonitorVolume(SliderValue(msg.pSender));
  } else if (monitorOption) {
    headset->SetMonitorMuted(!OptionSelected(msg.pSender));
  } else {
    // Only magic_enable_option reaches this branch, since every other flag was tested above.
    headset->SetMagicVoiceEnabled(OptionSelected(msg.pSender));
  }
  return true;
}

}  // namespace korvalen
