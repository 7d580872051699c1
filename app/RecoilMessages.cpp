/*
 * Turns the result of a recoil file copy or a recoil write into a message text id, or into an
 * empty string when there is nothing to tell the user.
 */
#include "app/RecoilMessages.h"

#include "device/RecoilImage.h"

namespace korvalen {

std::string RecoilCopyMessageId(const RecoilCopyResult& result, RecoilFileAction action) {
  switch (result.error) {
    case RecoilCopyError::None:
      return {};
    case RecoilCopyError::SameFile:
      return "message_text_recoil_same_file";
    case RecoilCopyError::BadSource:
    case RecoilCopyError::BadGun:
      return "message_text_recoil_import_failed";
    case RecoilCopyError::WriteFailed:
      // A failed write reads as an export failure only for Export; Import, Reset and Save report
      // the file as not saved.
      return action == RecoilFileAction::Export ? "message_text_recoil_export_failed"
                                                : "message_text_recoil_not_saved";
  }
  return {};
}

std::string RecoilWriteMessageId(int result) {
  switch (result) {
    case kRecoilWriteBadFile:
      return "message_text_recoil_bad_file";
    case kRecoilWriteTooLarge:
    case kRecoilWriteNoMemory:
      return "message_text_recoil_too_large";
    default:
      return {};
  }
}

}  // namespace korvalen
