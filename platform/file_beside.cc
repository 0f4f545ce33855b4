// Files written beside their final name (file_beside.h).
#include "platform/file_beside.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace tbx {
namespace {

constexpr size_t kMaxNameBytes = 255;

std::string WorkingSuffix(int n) {
  char suffix[16];
  const int length = std::snprintf(suffix, sizeof suffix, "~%d.tmp", n);
  return std::string(suffix, size_t(length));
}

// The same for a native path: its last component cut (never inside a UTF-8
// character) so that it fits in 255 bytes with the suffix.
std::string WorkingPathBeside(const std::string& path, int n) {
  const std::string suffix = WorkingSuffix(n);
  const size_t slash = path.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t keep = std::min(path.size() - start, kMaxNameBytes - suffix.size());
  while (keep > 0 && keep < path.size() - start && (uint8_t(path[start + keep]) & 0xC0) == 0x80)
    --keep;
  return path.substr(0, start + keep) + suffix;
}

}  // namespace

// "name~N.tmp" in the folder of fileSpec, the name cut so that the whole fits in 255.
TbxFileSpec WorkingSpecBeside(const TbxFileSpec& fileSpec, int n) {
  const std::string suffix = WorkingSuffix(n);
  const size_t keep = std::min<size_t>(fileSpec.name[0], kMaxNameBytes - suffix.size());
  TbxFileSpec working = fileSpec;
  std::memcpy(working.name + 1 + keep, suffix.data(), suffix.size());
  working.name[0] = uint8_t(keep + suffix.size());
  return working;
}

OSErr FileBeside::Create(const TbxFileSpec& final, OSType creator, OSType type) {
  Abandon();
  released_ = false;
  final_ = final;
  OSErr err = kDupFNErr;
  for (int n = 1; n <= kWorkingNamesBeside && err == kDupFNErr; ++n) {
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

OSErr FileBeside::CreateAt(const std::string& finalPath) {
  Abandon();
  if (finalPath.empty() || finalPath.back() == '/') return kBdNamErr;
  FileSystem& fs = CurrentFileSystem();
  finalPath_ = finalPath;
  OSErr err = kDupFNErr;
  for (int n = 1; n <= kWorkingNamesBeside && err == kDupFNErr; ++n) {
    workingPath_ = WorkingPathBeside(finalPath, n);
    err = fs.Open(workingPath_, OpenMode::kCreateNew, &file_);
  }
  if (err != kNoErr) return err;
  made_ = true;
  FileStat old;
  if (fs.Stat(finalPath, &old) == kNoErr && old.regular)
    err = fs.SetPermissions(workingPath_, old.permissions);
  if (err != kNoErr) Abandon();
  return err;
}

OSErr FileBeside::WriteAt(int64_t offset, const void* bytes, size_t count) {
  if (!file_) return kFnOpnErr;
  if (count == 0) return kNoErr;
  size_t moved = 0;
  const OSErr err = file_->WriteAt(offset, bytes, count, &moved);
  if (err != kNoErr) return err;
  return moved == count ? OSErr(kNoErr) : OSErr(kIOErr);
}

int16_t FileBeside::Release() {
  const int16_t ref = ref_;
  ref_ = 0;
  released_ = ref > 0;
  return ref;
}

OSErr FileBeside::Commit(bool keepOpen, int16_t* ref) {
  if (made_ && file_) return CommitPath(true);
  if (made_ && adopted_) return CommitAdopted();
  if (made_ && released_) {
    // The caller holds the file and has synced it.
    if (OSErr err = TbxFileRenameReplace(working_, final_); err != kNoErr) return err;
    made_ = released_ = false;
    return kNoErr;
  }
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

OSErr FileBeside::Adopt(const TbxFileSpec& final, const TbxFileSpec& working) {
  Abandon();
  if (final.volume != working.volume || int32_t(final.folder) != int32_t(working.folder))
    return kParamErr;
  final_ = final;
  working_ = working;
  made_ = adopted_ = true;
  return kNoErr;
}

void FileBeside::Keep() { made_ = released_ = adopted_ = false; }

// The adopted file was written and closed by its maker: it is opened only to
// force its bytes to the disk before it takes the final name.
OSErr FileBeside::CommitAdopted() {
  int16_t ref = 0;
  OSErr err = TbxFileOpenSpec(working_, kTbxReadPerm, &ref);
  if (err == kNoErr) {
    err = TbxFileFlush(ref);
    const OSErr closed = TbxFileClose(ref);
    if (err == kNoErr) err = closed;
  }
  if (err == kNoErr) err = TbxFileRenameReplace(working_, final_);
  if (err != kNoErr) return err;
  made_ = adopted_ = false;
  return kNoErr;
}

OSErr FileBeside::CommitNew() {
  if (!made_ || !file_) return kFnOpnErr;
  return CommitPath(false);
}

OSErr FileBeside::CommitPath(bool replace) {
  OSErr err = file_->Sync();
  if (err == kNoErr) {
    err = file_->Close();
    file_.reset();
  }
  if (err != kNoErr) return err;
  FileSystem& fs = CurrentFileSystem();
  err = replace ? fs.Rename(workingPath_, finalPath_) : fs.RenameNew(workingPath_, finalPath_);
  if (err != kNoErr) return err;
  made_ = false;
  return kNoErr;
}

void FileBeside::Abandon() {
  if (ref_ > 0) TbxFileClose(ref_);
  ref_ = 0;
  if (file_) file_->Close();
  file_.reset();
  if (made_) {
    if (workingPath_.empty()) {
      TbxFileDelete(working_);
    } else {
      CurrentFileSystem().Remove(workingPath_);
    }
  }
  made_ = released_ = adopted_ = false;
  workingPath_.clear();
}

OSErr WriteWholeFileBeside(const std::string& path, const void* bytes, size_t count) {
  FileBeside beside;
  OSErr err = beside.CreateAt(path);
  if (err == kNoErr) err = beside.WriteAt(0, bytes, count);
  if (err == kNoErr) err = beside.Commit();
  return err;
}

}  // namespace tbx
