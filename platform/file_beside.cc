// Files written beside their final name (file_beside.h).
#include "platform/file_beside.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace tbx {
namespace {

constexpr int kWorkingNameTries = 100;

// "name~N.tmp" in the folder of fileSpec, the name cut so that the whole fits in 255.
TbxFileSpec WorkingSpecBeside(const TbxFileSpec& fileSpec, int n) {
  char suffix[16];
  const int length = std::snprintf(suffix, sizeof suffix, "~%d.tmp", n);
  const size_t keep = std::min<size_t>(fileSpec.name[0], size_t(255 - length));
  TbxFileSpec working = fileSpec;
  std::memcpy(working.name + 1 + keep, suffix, size_t(length));
  working.name[0] = uint8_t(keep + size_t(length));
  return working;
}

}  // namespace

OSErr FileBeside::Create(const TbxFileSpec& final, OSType creator, OSType type) {
  Abandon();
  final_ = final;
  OSErr err = kDupFNErr;
  for (int n = 1; n <= kWorkingNameTries && err == kDupFNErr; ++n) {
    working_ = WorkingSpecBeside(final, n);
    err = TbxFileCreateSpec(working_, creator, type, -1);
  }
  if (err != kNoErr) return err;
  made_ = true;
  err = TbxFileCopyPermissions(final, working_);
  if (err == kFnfErr) err = kNoErr;
  if (err == kNoErr) err = TbxFileOpenSpec(working_, kTbxReadWritePerm, &ref_);
  if (err != kNoErr) Abandon();
  return err;
}

OSErr FileBeside::Commit(bool keepOpen, int16_t* ref) {
  if (!made_ || ref_ <= 0) return kFnOpnErr;
  OSErr err = TbxFileFlush(ref_);
  if (err == kNoErr && !keepOpen) {
    err = TbxFileClose(ref_);
    ref_ = 0;
  }
  if (err == kNoErr) err = TbxFileRenameReplace(working_, final_);
  if (err != kNoErr) return err;
  made_ = false;
  if (keepOpen && ref) *ref = ref_;
  ref_ = 0;
  return kNoErr;
}

void FileBeside::Abandon() {
  if (ref_ > 0) TbxFileClose(ref_);
  ref_ = 0;
  if (made_) TbxFileDelete(working_);
  made_ = false;
}

}  // namespace tbx
