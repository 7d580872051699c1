#pragma once
// The components the update service knows: the firmware of each product family that has one and
// the application itself. The table is fixed; each time the settings window opens, the versions
// of what is connected are filled in and only present components are checked.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvalen {

// Which product a firmware row belongs to. Rows are matched to connected products by this, never
// by their place in the device list.
enum class UpdateProduct { Mouse, Keyboard, MousePad, Application };

struct UpdateComponent {
  int kind = 0;  // 0: the application (decimal versions); others: firmware (hexadecimal)
  int variant = 1;
  int version = 0;  // 0: absent
  std::string brand;
  std::string project;
  std::string shortName;
  std::string shortName2;
  std::string versionText;
  UpdateProduct product = UpdateProduct::Application;
};

// "mouse", "keyboard", "mousepad", "application"; and back (nothing for other names).
const char* UpdateProductName(UpdateProduct product);
std::optional<UpdateProduct> UpdateProductByName(const std::string& name);

// The fixed table, versions 0: mouse, keyboard, mouse pad, application.
const std::vector<UpdateComponent>& UpdateComponentTable();

// The application's version as the service counts it: the dotted version with the dots removed
// ("1.0.3" gives 103); 0 when it holds no digits or is too long.
int ApplicationUpdateVersion(const std::string& dottedVersion);

// "V%04d" of the application's version, the text its row shows as the current version.
std::string ApplicationVersionText(int version);

// The table with the versions filled in, present rows only. `firmwareVersion` answers the USB
// release number of the connected product or nothing when it is not connected (or its channel
// is closed).
template <class FirmwareVersion>
std::vector<UpdateComponent> CollectUpdateComponents(FirmwareVersion firmwareVersion,
                                                     int applicationVersion) {
  std::vector<UpdateComponent> present;
  for (UpdateComponent row : UpdateComponentTable()) {
    if (row.product == UpdateProduct::Application) {
      row.version = applicationVersion;
      row.versionText = ApplicationVersionText(applicationVersion);
    } else {
      std::optional<int> version = firmwareVersion(row.product);
      row.version = version.value_or(0);
    }
    if (row.version != 0) present.push_back(row);
  }
  return present;
}

// "NULL" for version 0, else brand_kind_project_shortName_variant.
std::string UpdateAppKey(const UpdateComponent& row);

// The form body: "app_key=" + key + "&version=" + version (hexadecimal for firmware), followed
// by the terminating zero byte the service has always received.
std::string UpdateRequestBody(const UpdateComponent& row);

// The name a row shows before its check: the project code, "AP" for the application.
std::string UpdateRowName(const UpdateComponent& row);
// The current version a row shows: "V%04x" for firmware, the version text for the application.
std::string UpdateCurrentVersionText(const UpdateComponent& row);

}  // namespace korvalen
