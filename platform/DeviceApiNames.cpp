/*
 * Converts API families and errors to and from their session-bus names, with kApiKinds as the only
 * list of family names.
 */
#include <iterator>

#include "platform/DeviceBusNames.h"
#include "platform/IDeviceApi.h"

namespace korvalen {

// The build fails if the name list and the family count disagree, which the index lookups below
// depend on.
static_assert(std::size(kApiKinds) == kApiFamilyCount);

std::string_view ApiKindName(ApiFamily family) {
  const int index = static_cast<int>(family);
  // A family value outside 0..3 gives an empty name instead of reading past the array.
  return index >= 0 && index < kApiFamilyCount ? kApiKinds[index] : "";
}

std::optional<ApiFamily> ApiFamilyByName(std::string_view name) {
  for (int i = 0; i < kApiFamilyCount; ++i)
    if (kApiKinds[i] == name) return static_cast<ApiFamily>(i);
  return std::nullopt;
}

std::string_view DeviceApiErrorName(DeviceApiError error) {
  switch (error) {
    case DeviceApiError::None:
      // None has an empty name.
      return "";
    case DeviceApiError::NotPresent:
      return "NotPresent";
    case DeviceApiError::AccessDenied:
      return "AccessDenied";
    case DeviceApiError::InvalidArgument:
      return "InvalidArgument";
    case DeviceApiError::NoSuchProfile:
      return "NoSuchProfile";
    case DeviceApiError::LimitReached:
      return "LimitReached";
    case DeviceApiError::LastProfile:
      return "LastProfile";
    case DeviceApiError::NameTaken:
      return "NameTaken";
    case DeviceApiError::NotAProfile:
      return "NotAProfile";
    case DeviceApiError::NoDefaults:
      return "NoDefaults";
    case DeviceApiError::NoSuchMacro:
      return "NoSuchMacro";
    case DeviceApiError::NotAMacro:
      return "NotAMacro";
    case DeviceApiError::WriteFailed:
      return "WriteFailed";
    case DeviceApiError::Failed:
      return "Failed";
  }
  // Only a value outside the named cases reaches this line, and it is reported as the generic
  // failure.
  return "Failed";
}

}  // namespace korvalen
