/*
 * Holds the fixed component table and the text forms that the update service and the window use:
 * product names both ways, the application's version as a number and as text, the request key and
 * body, and the row labels. Application rows (kind 0) use decimal versions and firmware rows use
 * hexadecimal.
 */
#include "net/UpdateComponents.h"

#include <cstdio>

namespace korvalen {

const std::vector<UpdateComponent>& UpdateComponentTable() {
  static const std::vector<UpdateComponent> table = {
      {1, 1, 0, "QERMO", "PX40Q21M", "MS", "MS", "", UpdateProduct::Mouse},
      {1, 1, 0, "QERMO", "PX40Q22K", "KB", "KB", "", UpdateProduct::Keyboard},
      {2, 1, 0, "QERMO", "PX40Q35T", "ZB410", "ZB410", "", UpdateProduct::MousePad},
      {0, 1, 0, "QERMO", "ALL", "AP", "AP", "V0103", UpdateProduct::Application},
  };
  return table;
}

const char* UpdateProductName(UpdateProduct product) {
  switch (product) {
    case UpdateProduct::Mouse:
      return "mouse";
    case UpdateProduct::Keyboard:
      return "keyboard";
    case UpdateProduct::MousePad:
      return "mousepad";
    case UpdateProduct::Application:
      return "application";
  }
  // Only a value outside the named cases reaches this line.
  return "application";
}

std::optional<UpdateProduct> UpdateProductByName(const std::string& name) {
  for (UpdateProduct p : {UpdateProduct::Mouse, UpdateProduct::Keyboard, UpdateProduct::MousePad,
                          UpdateProduct::Application})
    if (name == UpdateProductName(p)) return p;
  return std::nullopt;
}

int ApplicationUpdateVersion(const std::string& dottedVersion) {
  std::string digits;
  for (char c : dottedVersion) {
    if (c == '.') continue;
    // The loop stops at the first character that is neither a digit nor a dot, so "1.0.3-beta"
    // gives "103" and then 103.
    if (c < '0' || c > '9') break;
    digits += c;
  }
  // More than nine digits could overflow int in stoi, so such a version counts as absent (0).
  if (digits.empty() || digits.size() > 9) return 0;
  return std::stoi(digits);
}

std::string ApplicationVersionText(int version) {
  char text[32];
  // Version 103 gives "V0103".
  std::snprintf(text, sizeof text, "V%04d", version);
  return text;
}

std::string UpdateAppKey(const UpdateComponent& row) {
  // A version of 0 marks an absent component.
  if (row.version == 0) return "NULL";
  return row.brand + "_" + std::to_string(row.kind) + "_" + row.project + "_" + row.shortName +
         "_" + std::to_string(row.variant);
}

std::string UpdateRequestBody(const UpdateComponent& row) {
  char version[32];
  // Firmware version 0x0102 gives "&version=102", and application version 103 gives
  // "&version=103".
  std::snprintf(version, sizeof version, row.kind != 0 ? "&version=%x" : "&version=%d",
                row.kind != 0 ? static_cast<unsigned>(row.version) : row.version);
  std::string body = "app_key=" + UpdateAppKey(row) + version;
  // The zero byte is stored as a real character, so body.size() counts it.
  body.push_back('\0');
  return body;
}

std::string UpdateRowName(const UpdateComponent& row) {
  return row.project == "ALL" ? std::string("AP") : row.project;
}

std::string UpdateCurrentVersionText(const UpdateComponent& row) {
  if (row.kind == 0) return row.versionText;
  char text[32];
  // Firmware version 0x0102 shows as "V0102".
  std::snprintf(text, sizeof text, "V%04x", static_cast<unsigned>(row.version));
  return text;
}

}  // namespace korvalen
