// VFile: shortcuts, the modification time and copies.
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <new>

#include "kernel/containers/memory_mgr.h"
#include "kernel/files/file_stream.h"
#include "kernel/files/vfile.h"
#include "kernel/files/vfile_types.h"
#include "kernel/files/vfolder.h"
#include "kernel/files/vpath_native.h"
#include "kernel/values/vvalue.h"

namespace {

constexpr uint32_t kShortcutExtension = 0x4C4E4B00;  // 'LNK\0'
constexpr int32_t kCopyPiece = 32768;
// Seconds from 1 January 1601 to 1 January 1970, the origin of file times.
constexpr int64_t kFileTimeEpochOffset = 11644473600LL;

bool IsShortcutExtension(const VText& extension) {
  uint32_t code = 0;
  if (extension.GetLength() > 4) return false;
  for (int32_t i = 1; i <= 4; ++i) {
    const UniChar c = i <= extension.GetLength() ? extension.GetUniChar(i) : 0;
    if (c > 0x7F) return false;
    code = (code << 8) | uint8_t(c);
  }
  vfile_types::NormalizeExtension(&code);
  return code == kShortcutExtension;
}

}  // namespace

bool VFile::IsShortcut() {
  if (GetStatus() < kPathExists) return false;
  if (extension_ && extension_->GetLength() > 0) return IsShortcutExtension(*extension_);
  return RegisteredExtension() == kShortcutExtension;
}

VPath* VFile::GetShortcutTarget() {
  if (GetStatus() < kPathExists) return nullptr;
  const std::string native = GetNativePath();
  struct stat link;
  if (native.empty() || ::lstat(native.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
    return nullptr;  // not a link: nothing to resolve it by
  }
  // realpath follows every link on the way, shortcuts to shortcuts included.
  char* resolved = ::realpath(native.c_str(), nullptr);
  if (resolved == nullptr) return nullptr;
  const std::string target(resolved);
  std::free(resolved);
  vpath::NativeEntry entry;
  if (!vpath::ResolveNative(target, &entry)) return nullptr;
  VText text;
  vpath::SetUnits(&text, vpath::UnitsFromUtf8(target));
  if (entry.stat.directory) return new (std::nothrow) VFolder(text);
  return new (std::nothrow) VFile(text, 0, 0, 0);
}

int64_t VFile::GetModificationTime(DateRec* date, int32_t* seconds) {
  if (date != nullptr) *date = DateRec{};
  if (seconds != nullptr) *seconds = 0;
  vpath::NativeEntry entry;
  if (!vpath::ResolveNative(vpath::Utf8Of(DiskUnits()), &entry) || entry.stat.directory) return 0;
  struct stat st;
  if (::stat(entry.path.c_str(), &st) != 0) return 0;
  struct tm local;
  const time_t when = st.st_mtim.tv_sec;
  if (::localtime_r(&when, &local) == nullptr) return 0;
  if (date != nullptr) {
    date->day = int16_t(local.tm_mday);
    date->month = int16_t(local.tm_mon + 1);
    date->year = int16_t(local.tm_year + 1900);
  }
  if (seconds != nullptr) *seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  return (int64_t(st.st_mtim.tv_sec) + kFileTimeEpochOffset) * 10000000 +
         int64_t(st.st_mtim.tv_nsec) / 100;
}

namespace {

// A failure of the copy: any code but 0 and 200 (end of data).
bool Failed(int16_t code) { return code != kFileErrNone && code != kFileErrEndOfData; }

// Pumps the data from one open stream into the other; the first failure, else 0.
int16_t Pump(VFileStream* in, VFileStream* out, void* buffer) {
  for (;;) {
    int32_t count = kCopyPiece;
    const int16_t read = in->GetData(buffer, &count);
    if (Failed(read)) return read;
    if (count > 0) {
      const int16_t written = out->PutData(buffer, count);
      if (Failed(written)) return written;
    }
    if (read == kFileErrEndOfData || count == 0) return kFileErrNone;
  }
}

}  // namespace

int16_t VFile::CopyDataTo(VFile* destination, bool replace, bool openExisting) {
  if (!Exists()) return kFileErrNotFound;
  if (destination == nullptr) return kFileErrNotFound;
  if (destination == this) return kFileErrExists;
  if (destination->Exists()) {
    // Replacing a file by itself would delete the data before it is read.
    vpath::NativeEntry from, to;
    if (vpath::ResolveNative(GetNativePath(), &from) &&
        vpath::ResolveNative(destination->GetNativePath(), &to) && from.stat.id == to.stat.id) {
      return kFileErrExists;
    }
  }
  bool created = false;
  if (openExisting) {
    if (!destination->Exists()) return kFileErrNotFound;
    int16_t err = destination->Open(2, 0);
    if (err != kFileErrNone) return err;
    err = destination->SetSize(0);
    if (err != kFileErrNone) {
      destination->Close(false);
      return err;
    }
  } else {
    const int16_t err = destination->Create(replace);
    if (err != kFileErrNone) return err;
    created = true;
  }

  int16_t result = kFileErrNone;
  VMemoryMgr* memory = GetMemoryMgr();
  void* buffer = memory ? memory->NewPtr(kCopyPiece) : nullptr;
  if (buffer == nullptr) result = kFileErrMemory;
  auto* in = new (std::nothrow) VFileStream(this, int16_t(openExisting));
  auto* out = new (std::nothrow) VFileStream(destination, int16_t(openExisting));
  if (result == kFileErrNone && (in == nullptr || out == nullptr)) result = kFileErrMemory;
  bool inOpen = false, outOpen = false;
  if (result == kFileErrNone) {
    result = in->OpenReading();
    inOpen = result == kFileErrNone;
  }
  if (result == kFileErrNone) {
    result = out->OpenWriting();
    outOpen = result == kFileErrNone;
  }
  if (result == kFileErrNone) result = Pump(in, out, buffer);

  int16_t closing = kFileErrNone;
  if (outOpen) {
    const int16_t err = out->CloseWriting(true);
    if (Failed(err)) closing = err;
  }
  if (inOpen) {
    const int16_t err = in->CloseReading();
    if (Failed(err) && closing == kFileErrNone) closing = err;
  }
  delete in;
  delete out;
  if (buffer != nullptr) memory->DisposePtr(buffer);
  const int16_t closed = destination->Close(false);
  if (closing == kFileErrNone) closing = closed;
  if (result == kFileErrNone) result = closing;
  if (result != kFileErrNone && created) destination->Delete();
  return result;
}

int16_t VFile::CopyTo(const VValue& path, bool replace, bool openExisting) {
  VFile destination(path, type_, creator_, 0);
  return CopyDataTo(&destination, replace, openExisting);
}
