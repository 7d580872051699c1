/*
 * Runs a parsed korvalenctl request against the bus and turns the outcome into printed text and an
 * exit code. RunCtl parses the arguments and answers help and version without connecting. For any
 * other command it asks the factory for a bus and hands the request to RunRequest, which picks a
 * runner by action: the local device, summary, profile, light, key and sim runners, or the update,
 * headset and music runners from their own headers. A runner makes its bus call or calls, prints
 * the formatted reply on success, and otherwise hands the status to ReportFailure, which maps
 * D-Bus error names to one line on err.
 */
#include "ctl/CtlCommands.h"

#include <filesystem>
#include <system_error>

#include "ctl/CtlDeviceSummary.h"
#include "ctl/CtlHeadsetCommand.h"
#include "ctl/CtlMusicCommand.h"
#include "ctl/CtlOutput.h"
#include "ctl/CtlUpdateCommand.h"
#include "platform/DeviceBusNames.h"

namespace korvalen::ctl {

namespace {

// Prefix of the standard D-Bus error names; callers pass only the short tail, such as "Timeout".
constexpr char kDBusError[] = "org.freedesktop.DBus.Error.";

// Exact string comparison, so "ServiceUnknown" matches only
// "org.freedesktop.DBus.Error.ServiceUnknown", never a longer or custom name.
bool IsDBusError(const CtlStatus& status, const char* name) {
  return status.errorName == std::string(kDBusError) + name;
}

// Nobody owns the service name, or there is no session bus to ask.
bool NoProgram(const CtlStatus& status) {
  // ReportFailure uses this to print the fixed kNoRunningProgram text instead of the raw D-Bus
  // message.
  return IsDBusError(status, "ServiceUnknown") || IsDBusError(status, "NameHasNoOwner") ||
         IsDBusError(status, "Disconnected");
}

// The object or member is missing on a program that does run.
bool NotOffered(const CtlStatus& status) {
  // Only RunSim checks this, to tell a running program without a sim object apart from other
  // failures.
  return IsDBusError(status, "UnknownObject") || IsDBusError(status, "UnknownMethod") ||
         IsDBusError(status, "UnknownInterface");
}

// The path the program is to use: it does not share our working directory.
std::string Absolute(const std::string& path) {
  // The error_code overload keeps a failure from throwing; on failure the path goes to the bus
  // exactly as typed. For example, "p.json" run from /srv becomes "/srv/p.json".
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.string();
}

// The flush pushes the text out before the process exits. Returning kExitOk lets every success
// path end with "return Print(...)".
int Print(std::ostream& out, const std::string& text) {
  out << text;
  out.flush();
  return kExitOk;
}

// Queries each kind in kApiKinds in order. The first failing kind stops the loop, is named as the
// error subject, and nothing is printed, so output is all devices or none.
int RunDevices(const CtlRequest& r, ICtlBus& bus, std::ostream& out, std::ostream& err) {
  std::vector<CtlDeviceState> devices;
  for (const char* kind : kApiKinds) {
    CtlProperties properties;
    const CtlStatus status = bus.DeviceProperties(kind, &properties);
    if (!status.Ok()) return ReportFailure(status, kind, err);
    devices.emplace_back(kind, std::move(properties));
  }
  return Print(out, FormatDevices(devices, r.json));
}

// Needs two bus calls, and either failure aborts with the subject "summary". A missing or wrongly
// typed Version or LightingControl property does not fail; it leaves "" or false.
int RunSummary(const CtlRequest& r, ICtlBus& bus, std::ostream& out, std::ostream& err) {
  CtlProperties properties;
  CtlStatus status = bus.ProgramProperties(&properties);
  if (!status.Ok()) return ReportFailure(status, "summary", err);
  std::vector<uint8_t> block;
  status = bus.DeviceSummary(&block);
  if (!status.Ok()) return ReportFailure(status, "summary", err);
  std::string version;
  bool lighting = false;
  // get_if yields null when the variant holds another type, so a non-string Version is ignored
  // rather than thrown on.
  if (auto it = properties.find("Version"); it != properties.end()) {
    if (auto* s = std::get_if<std::string>(&it->second)) version = *s;
  }
  if (auto it = properties.find("LightingControl"); it != properties.end()) {
    if (auto* b = std::get_if<bool>(&it->second)) lighting = *b;
  }
  return Print(out, FormatSummary(version, lighting, DecodeDeviceSummary(block), r.json));
}

// name receives the name the program chose for a new, copied or imported profile, and only those
// actions print it. Select, rename, delete, reset and export print nothing on success.
int RunProfile(const CtlRequest& r, ICtlBus& bus, std::ostream& out, std::ostream& err) {
  std::string name;
  CtlStatus status;
  switch (r.action) {
    case CtlAction::ProfileList: {
      std::vector<CtlProfileEntry> profiles;
      status = bus.ListProfiles(r.device, &profiles);
      // break rather than return, so the shared failure line below reports it with the device as
      // subject.
      if (!status.Ok()) break;
      return Print(out, FormatProfiles(profiles, r.json));
    }
    case CtlAction::ProfileSelect:
      status = bus.SelectProfile(r.device, r.profile);
      break;
    case CtlAction::ProfileAdd:
      status = bus.AddProfile(r.device, &name);
      if (status.Ok()) return Print(out, FormatName(name, r.json));
      break;
    case CtlAction::ProfileCopy:
      status = bus.CopyProfile(r.device, r.profile, &name);
      if (status.Ok()) return Print(out, FormatName(name, r.json));
      break;
    case CtlAction::ProfileRename:
      status = bus.RenameProfile(r.device, r.profile, r.name);
      break;
    case CtlAction::ProfileDelete:
      status = bus.DeleteProfile(r.device, r.profile);
      break;
    case CtlAction::ProfileReset:
      status = bus.ResetProfile(r.device, r.profile);
      break;
    case CtlAction::ProfileImport:
      status = bus.ImportProfile(r.device, Absolute(r.path), &name);
      if (status.Ok()) return Print(out, FormatName(name, r.json));
      break;
    case CtlAction::ProfileExport:
      status = bus.ExportProfile(r.device, r.profile, Absolute(r.path));
      break;
    default:
      break;
  }
  // Errors read like "korvalenctl: mouse: <message>", with the requested device kind as subject.
  return status.Ok() ? kExitOk : ReportFailure(status, r.device, err);
}

// Covers lighting and per-key colours. Get, modes, frame and key-colour reads print a reply; the
// setters print nothing on success.
int RunLight(const CtlRequest& r, ICtlBus& bus, std::ostream& out, std::ostream& err) {
  CtlStatus status;
  switch (r.action) {
    case CtlAction::LightGet: {
      CtlLightSetting setting;
      status = bus.GetLight(r.device, &setting);
      if (status.Ok()) return Print(out, FormatLight(setting, r.json));
      break;
    }
    case CtlAction::LightModes: {
      std::vector<CtlLightMode> modes;
      status = bus.LightModes(r.device, &modes);
      if (status.Ok()) return Print(out, FormatLightModes(modes, r.json));
      break;
    }
    case CtlAction::LightSet:
      status = bus.SetLight(r.device, r.light);
      break;
    case CtlAction::LightSync:
      status = bus.SyncLighting(r.device);
      break;
    case CtlAction::LightFrame: {
      std::vector<uint32_t> frame;
      status = bus.LightFrame(r.device, &frame);
      if (status.Ok()) return Print(out, FormatLightFrame(frame, r.json));
      break;
    }
    case CtlAction::KeyColoursGet: {
      std::map<std::string, std::string> colours;
      // colourGroup is passed as parsed, so -1 asks for the keyboard's current group.
      status = bus.GetKeyColours(r.device, r.colourGroup, &colours);
      if (status.Ok()) return Print(out, FormatKeyColours(colours, r.json));
      break;
    }
    case CtlAction::KeyColoursSet:
      status = bus.SetKeyColours(r.device, r.colourGroup, r.keyColours);
      break;
    case CtlAction::LightControl:
      // Lighting control takes no device, so its failure is reported under "lighting control"
      // rather than r.device, which this command need not fill.
      status = bus.SetLightingControl(r.on);
      if (!status.Ok()) return ReportFailure(status, "lighting control", err);
      break;
    default:
      break;
  }
  return status.Ok() ? kExitOk : ReportFailure(status, r.device, err);
}

// Keys, macros, keyboard and mouse settings, recoil, power and mouse system settings share one
// runner, all addressed by r.device and reporting failures under it.
int RunKeys(const CtlRequest& r, ICtlBus& bus, std::ostream& out, std::ostream& err) {
  std::string name;
  CtlStatus status;
  switch (r.action) {
    case CtlAction::KeyList: {
      std::vector<CtlKeyEntry> keys;
      status = bus.ListKeys(r.device, &keys);
      if (status.Ok()) return Print(out, FormatKeys(keys, r.json));
      break;
    }
    case CtlAction::KeySet:
      status = bus.SetKey(r.device, r.key, r.assignment);
      break;
    case CtlAction::KeySave:
      status = bus.SaveToKeyboard(r.device);
      break;
    case CtlAction::MacroList: {
      std::vector<CtlMacroEntry> macros;
      status = bus.ListMacros(r.device, &macros);
      if (status.Ok()) return Print(out, FormatMacros(macros, r.json));
      break;
    }
    case CtlAction::MacroImport:
      // Like profile import, the reply is the name the program gave the imported macro.
      status = bus.ImportMacro(r.device, Absolute(r.path), &name);
      if (status.Ok()) return Print(out, FormatName(name, r.json));
      break;
    case CtlAction::MacroExport:
      status = bus.ExportMacro(r.device, r.macro, Absolute(r.path));
      break;
    case CtlAction::MacroDelete:
      status = bus.DeleteMacro(r.device, r.macro);
      break;
    case CtlAction::MacroEvents: {
      std::vector<std::string> events;
      status = bus.MacroEvents(r.device, r.macro, &events);
      if (status.Ok()) return Print(out, FormatNames(events, r.json));
      break;
    }
    case CtlAction::MacroCreate:
      status = bus.CreateMacro(r.device, r.macro, r.events, &name);
      if (status.Ok()) return Print(out, FormatName(name, r.json));
      break;
    case CtlAction::KeyboardSettingsGet: {
      CtlKeyboardSettings settings;
      status = bus.GetKeyboardSettings(r.device, &settings);
      if (status.Ok()) return Print(out, FormatKeyboardSettings(settings, r.json));
      break;
    }
    case CtlAction::KeyboardSettingsSet:
      status = bus.SetKeyboardSettings(r.device, r.keyboardSettings);
      break;
    case CtlAction::RecoilShow: {
      std::vector<std::string> bullets;
      // r.gun selects which gun's bullets are listed; the reply is printed as a plain list of
      // strings.
      status = bus.RecoilBullets(r.device, r.gun, &bullets);
      if (status.Ok()) return Print(out, FormatNames(bullets, r.json));
      break;
    }
    case CtlAction::RecoilImport:
      status = bus.ImportRecoil(r.device, r.gun, Absolute(r.path));
      break;
    case CtlAction::RecoilExport:
      status = bus.ExportRecoil(r.device, r.gun, Absolute(r.path));
      break;
    case CtlAction::RecoilWrite:
      status = bus.WriteRecoil(r.device);
      break;
    case CtlAction::MouseSettingsGet: {
      // Mouse settings travel in the same CtlKeyboardSettings type as the keyboard's.
      CtlKeyboardSettings settings;
      status = bus.GetMouseSettings(r.device, &settings);
      if (status.Ok()) return Print(out, FormatMouseSettings(settings, r.json));
      break;
    }
    case CtlAction::MouseSettingsSet:
      status = bus.SetMouseSettings(r.device, r.mouseSettings);
      break;
    case CtlAction::Power: {
      std::map<std::string, std::string> power;
      status = bus.GetPower(r.device, &power);
      if (status.Ok()) return Print(out, FormatPower(power, r.json));
      break;
    }
    case CtlAction::MouseSystemGet: {
      std::map<std::string, std::string> settings;
      status = bus.GetMouseSystemSettings(r.device, &settings);
      if (status.Ok()) return Print(out, FormatMouseSystem(settings, r.json));
      break;
    }
    case CtlAction::MouseSystemSet:
      status = bus.SetMouseSystemSettings(r.device, r.mouseSystem);
      break;
    default:
      break;
  }
  return status.Ok() ? kExitOk : ReportFailure(status, r.device, err);
}

// Simulation commands name a product rather than a device kind, and their errors use the subject
// "sim".
int RunSim(const CtlRequest& r, ICtlBus& bus, std::ostream& out, std::ostream& err) {
  CtlStatus status;
  switch (r.action) {
    case CtlAction::SimApply:
      status = bus.Simulate(r.simAction, r.product);
      break;
    case CtlAction::SimPower:
      status = bus.SimPower(r.product, r.what, r.value);
      break;
    case CtlAction::SimProducts: {
      std::vector<std::string> products;
      status = bus.SimProducts(&products);
      if (status.Ok()) return Print(out, FormatNames(products, r.json));
      break;
    }
    case CtlAction::SimDumps: {
      std::vector<std::string> whats;
      status = bus.SimDumps(r.product, &whats);
      if (status.Ok()) return Print(out, FormatNames(whats, r.json));
      break;
    }
    case CtlAction::SimDump: {
      std::string json;
      status = bus.SimDump(r.product, r.what, &json);
      // Already JSON, with or without --json.
      if (status.Ok()) return Print(out, json + "\n");
      break;
    }
    default:
      break;
  }
  if (status.Ok()) return kExitOk;
  // An Unknown* error from a program that does answer means it was started without simulation, so
  // a fixed hint replaces the raw D-Bus text.
  if (NotOffered(status)) {
    err << "korvalenctl: sim: the running KORVALEN simulates no devices (start it with "
           "--simulate)\n";
    return kExitFailed;
  }
  return ReportFailure(status, "sim", err);
}

}  // namespace

// Always returns kExitFailed. The message falls back to the error name when the text is empty. For
// example, NoReply with text "no reply" under subject "mouse" prints "korvalenctl: mouse: KORVALEN
// did not answer (no reply)".
int ReportFailure(const CtlStatus& status, const std::string& subject, std::ostream& err) {
  if (NoProgram(status)) {
    err << kNoRunningProgram << "\n";
    return kExitFailed;
  }
  std::string message = status.message.empty() ? status.errorName : status.message;
  // Both timeouts mean the program exists but did not respond in time, hence the wrapping.
  if (IsDBusError(status, "NoReply") || IsDBusError(status, "Timeout")) {
    message = "KORVALEN did not answer (" + message + ")";
  }
  err << "korvalenctl: " << subject << ": " << message << "\n";
  return kExitFailed;
}

// Dispatches on the action alone. Help and Version fall through to kExitOk and print nothing,
// because RunCtl answers them before connecting.
int RunRequest(const CtlRequest& request, ICtlBus& bus, std::ostream& out, std::ostream& err) {
  switch (request.action) {
    case CtlAction::Devices:
      return RunDevices(request, bus, out, err);
    case CtlAction::Summary:
      return RunSummary(request, bus, out, err);
    case CtlAction::ProfileList:
    case CtlAction::ProfileSelect:
    case CtlAction::ProfileAdd:
    case CtlAction::ProfileCopy:
    case CtlAction::ProfileRename:
    case CtlAction::ProfileDelete:
    case CtlAction::ProfileReset:
    case CtlAction::ProfileImport:
    case CtlAction::ProfileExport:
      return RunProfile(request, bus, out, err);
    case CtlAction::LightGet:
    case CtlAction::LightModes:
    case CtlAction::LightSet:
    case CtlAction::LightControl:
    case CtlAction::LightSync:
    case CtlAction::LightFrame:
    case CtlAction::KeyColoursGet:
    case CtlAction::KeyColoursSet:
      return RunLight(request, bus, out, err);
    case CtlAction::KeyList:
    case CtlAction::KeySet:
    case CtlAction::KeySave:
    case CtlAction::MacroList:
    case CtlAction::MacroImport:
    case CtlAction::MacroExport:
    case CtlAction::MacroDelete:
    case CtlAction::MacroEvents:
    case CtlAction::MacroCreate:
    case CtlAction::KeyboardSettingsGet:
    case CtlAction::KeyboardSettingsSet:
    case CtlAction::RecoilShow:
    case CtlAction::RecoilImport:
    case CtlAction::RecoilExport:
    case CtlAction::RecoilWrite:
    case CtlAction::MouseSettingsGet:
    case CtlAction::MouseSettingsSet:
    case CtlAction::Power:
    case CtlAction::MouseSystemGet:
    case CtlAction::MouseSystemSet:
      return RunKeys(request, bus, out, err);
    case CtlAction::SimApply:
    case CtlAction::SimProducts:
    case CtlAction::SimDumps:
    case CtlAction::SimDump:
    case CtlAction::SimPower:
      return RunSim(request, bus, out, err);
    case CtlAction::UpdateCheck:
      return RunUpdateCheck(request, bus, out, err);
    case CtlAction::HeadsetGet:
    case CtlAction::HeadsetSet:
      return RunHeadset(request, bus, out, err);
    case CtlAction::MusicGet:
    case CtlAction::MusicSet:
      return RunMusic(request, bus, out, err);
    case CtlAction::Help:
    case CtlAction::Version:
      break;
  }
  return kExitOk;
}

// The order matters. Parse errors come first, then help and version, and only then a bus
// connection, so help works with no session bus or program running.
int RunCtl(const std::vector<std::string>& args, const CtlBusFactory& connect, std::ostream& out,
           std::ostream& err) {
  const CtlParseResult parsed = ParseCommandLine(args);
  // A well-formed command with an unacceptable value, such as an unknown device, exits 1 without
  // usage lines, like a failed operation.
  if (!parsed.ok && parsed.badValue) {
    err << "korvalenctl: " << parsed.error << "\n";
    return kExitFailed;
  }
  if (!parsed.ok) {
    // Any other parse error appends the usage lines of the command concerned and exits 2.
    err << "korvalenctl: " << parsed.error << "\n" << parsed.usage;
    return kExitUsage;
  }
  const CtlRequest& request = parsed.request;
  if (request.action == CtlAction::Help) return Print(out, HelpOf(request.topic));
  if (request.action == CtlAction::Version) {
    return Print(out, std::string("korvalenctl ") + KORVALEN_VERSION + "\n");
  }
  // A null bus from the factory is reported like an absent program, with the same message and exit
  // code.
  ICtlBus* bus = connect();
  if (!bus) {
    err << kNoRunningProgram << "\n";
    return kExitFailed;
  }
  return RunRequest(request, *bus, out, err);
}

}  // namespace korvalen::ctl
