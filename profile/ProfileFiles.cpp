/*
 * Binds the generic JSON document helpers to profile files, using kMaxProfileFileBytes as the
 * limit when reading and in the first WriteProfileFile. Only ReadProfileFile logs an unusable
 * file.
 */
#include "profile/ProfileFiles.h"

#include "common/DebugLog.h"

namespace korvalen {

ProfileFile ParseProfileText(std::string_view text) {
  return ParseJsonDocument(text);
}

ProfileFile ReadProfileFile(const std::string& path) {
  ProfileFile file = ReadJsonDocument(path, kMaxProfileFileBytes);
  if (file.state == ProfileFileState::Unusable) {
    DebugLog("profile file %s cannot be read: %s\n", path.c_str(), file.error.c_str());
  }
  return file;
}

bool WriteProfileFile(const std::string& path, const Json::Value& document) {
  // A zero result from WriteJsonDocument means written; anything else gives false.
  return WriteJsonDocument(path, document, kMaxProfileFileBytes) == 0;
}

bool WriteProfileFile(const std::string& path, const Json::Value& document,
                      ProfileFileState found) {
  // This overload passes the caller's found state on and no size limit.
  return WriteJsonDocumentOver(path, document, found) == 0;
}

}  // namespace korvalen
