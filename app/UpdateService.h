#pragma once
// What the settings window's update check needs from the program: the process-wide HTTP client,
// the service's address, the present components and the firmware updater beside the program.

#include <memory>
#include <string>
#include <vector>

#include "net/HttpClient.h"
#include "net/UpdateComponents.h"
#include "net/UpdateServiceConfig.h"

namespace korvalen {

class CMainWnd;

// One client for the whole program (see net/UpdateServiceConfig.h).
std::shared_ptr<IHttpClient> UpdateHttpClient();

// The application's version as the update service counts it (the build's own version).
int InstalledApplicationVersion();

// The components of the products connected to `main`, each found by its family, and the
// application.
std::vector<UpdateComponent> CollectUpdateComponents(CMainWnd& main);

// The firmware updater installed beside the program: "Update/korvalen-firmware-updater" in
// `programFolder` (ending in "/"); empty when none is there or it cannot be run.
std::string FirmwareUpdaterPath(const std::string& programFolder);
inline constexpr char kFirmwareUpdaterArgument[] = "On the upgrade";

}  // namespace korvalen
