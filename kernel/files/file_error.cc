#include "kernel/files/file_error.h"

#include <cerrno>
#include <cstring>
#include <new>

VFileErrorStack::~VFileErrorStack() = default;

void VFileErrorStack::Push(VFileError* error) {
  std::unique_ptr<VFileError> owned(error);
  if (!owned) return;
  try {
    errors_.push_back(std::move(owned));
  } catch (const std::bad_alloc&) {
    // The record is dropped (freed by `owned`, which still holds it).
  }
}

const VFileError* VFileErrorStack::GetAt(int32_t index) const {
  if (index < 1 || index > GetCount()) return nullptr;
  return errors_[size_t(index - 1)].get();
}

void VFileErrorStack::CopyNewestFrom(const VFileErrorStack& other) {
  const VFileError* newest = other.GetAt(other.GetCount());
  if (newest == nullptr) return;
  Push(new (std::nothrow) VFileError(*newest));
}

int16_t FileErrorCodeFor(OSErr platformError) {
  switch (platformError) {
    case kNoErr: return kFileErrNone;
    case kEofErr: return kFileErrEndOfData;
    case kDskFulErr: return kFileErrCannotGrow;
    default: return kFileErrSystem;
  }
}

// The inverse of the platform's errno mapping, for the codes its file calls
// give; several errno values share one code there, and the most telling of
// them is taken here.
int32_t ErrnoForPlatformError(OSErr platformError) {
  switch (platformError) {
    case kNoErr: return 0;
    case kDskFulErr: return ENOSPC;
    case kIOErr: return EIO;
    case kFnfErr:
    case kDirNFErr:
    case kNsvErr: return ENOENT;
    case kDupFNErr: return EEXIST;
    case kPermErr:
    case kWrPermErr:
    case kFLckdErr: return EACCES;
    case kWPrErr: return EROFS;
    case kTmfoErr: return EMFILE;
    case kFBsyErr:
    case kOpWrErr: return EBUSY;
    case kRfNumErr:
    case kFnOpnErr: return EBADF;
    case kBdNamErr:
    case kParamErr:
    case kPosErr: return EINVAL;
    case kMemFullErr: return ENOMEM;
    default: return EIO;
  }
}

VFileError* NewFileError(int32_t systemError, int16_t frameworkCode, const VString& path) {
  auto* error = new (std::nothrow) VFileError;
  if (error == nullptr) return nullptr;
  error->systemError = systemError;
  error->frameworkCode = frameworkCode;
  char buffer[256];
  // The GNU strerror_r answers its message, in buffer or in static storage.
  const char* text = strerror_r(systemError, buffer, sizeof buffer);
  error->message.FromCString(text, kEncodingAnsi);
  error->path.AssignString(path);
  return error;
}
