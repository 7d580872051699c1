// The update components on the device API: what the settings window would check.

#include "app/DeviceApi.h"
#include "app/MainWnd.h"
#include "app/UpdateService.h"

namespace korvalen {

std::map<std::string, std::string> CDeviceApi::UpdateComponents() {
  std::map<std::string, std::string> out;
  for (const UpdateComponent& row : CollectUpdateComponents(m_window))
    out[UpdateProductName(row.product)] = std::to_string(row.version);
  return out;
}

}  // namespace korvalen
