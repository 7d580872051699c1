/*
 * Chooses the update service address and builds its HTTP client from environment variables, with a
 * build-time default.
 */
#include "net/UpdateServiceConfig.h"

#include <cstdlib>

#include "net/CurlHttpClient.h"

#ifndef KORVALEN_UPDATE_URL
#define KORVALEN_UPDATE_URL ""
#endif

namespace korvalen {

std::string UpdateServiceBaseUrl() {
  // An empty variable counts as unset, so it cannot blank out the built-in address.
  if (const char* url = std::getenv("KORVALEN_UPDATE_URL"); url && *url) return url;
  return KORVALEN_UPDATE_URL;
}

std::shared_ptr<IHttpClient> MakeUpdateHttpClient() {
  HttpClientSettings settings;
  // An empty value also leaves the client's default trust.
  if (const char* ca = std::getenv("KORVALEN_UPDATE_CA_FILE"); ca && *ca) settings.caFile = ca;
  return std::make_shared<CurlHttpClient>(settings);
}

}  // namespace korvalen
