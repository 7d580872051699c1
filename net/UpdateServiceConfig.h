#pragma once
// Where the update service is and which certificates the client trusts, for the program and
// korvalenctl alike.

#include <memory>
#include <string>

#include "net/HttpClient.h"

namespace korvalen {

// KORVALEN_UPDATE_URL from the environment, else the address the build was configured with;
// empty when neither names a service (every check then reports no link).
std::string UpdateServiceBaseUrl();

// A libcurl client with certificate checks on; KORVALEN_UPDATE_CA_FILE names a CA bundle to
// trust instead of the system's.
std::shared_ptr<IHttpClient> MakeUpdateHttpClient();

}  // namespace korvalen
