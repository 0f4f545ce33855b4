// The fault-injecting forwarder and the test controls of the file layer that
// work through it.
#include "platform/fault_file_system.h"

#include <csignal>
#include <vector>

#include "platform/tbx_files.h"

namespace tbx {
namespace {

// An open file of the base backend whose calls go through the forwarder's
// triggers.
class FaultFile : public File {
 public:
  FaultFile(FaultFileSystem* owner, std::unique_ptr<File> base, std::string path)
      : owner_(owner), base_(std::move(base)), path_(std::move(path)) {}

  OSErr ReadAt(int64_t offset, void* buffer, size_t count, size_t* moved) override {
    *moved = 0;
    if (OSErr err = owner_->NextRead(); err != kNoErr) return err;
    return base_->ReadAt(offset, buffer, count, moved);
  }
  OSErr WriteAt(int64_t offset, const void* buffer, size_t count, size_t* moved) override {
    *moved = 0;
    owner_->BeforeChange(*base_, path_);
    if (OSErr err = owner_->NextWrite(); err != kNoErr) {
      if (owner_->short_writes() && count > 1) base_->WriteAt(offset, buffer, count / 2, moved);
      return err;
    }
    return base_->WriteAt(offset, buffer, count, moved);
  }
  OSErr Size(int64_t* size) override {
    if (OSErr err = owner_->Next(FaultKind::kLength); err != kNoErr) return err;
    return base_->Size(size);
  }
  OSErr Truncate(int64_t size) override {
    owner_->BeforeChange(*base_, path_);
    if (OSErr err = owner_->Next(FaultKind::kTruncate); err != kNoErr) return err;
    return base_->Truncate(size);
  }
  OSErr Sync() override {
    if (OSErr err = owner_->Next(FaultKind::kSync); err != kNoErr) return err;
    const OSErr err = base_->Sync();
    if (err == kNoErr) owner_->AfterSync(*base_);
    return err;
  }
  void AdviseSequential() override { base_->AdviseSequential(); }
  void StartWriting(int64_t offset, int64_t length) override {
    base_->StartWriting(offset, length);
  }
  OSErr Reserve(int64_t offset, int64_t length) override {
    if (OSErr err = owner_->Next(FaultKind::kReserve); err != kNoErr) return err;
    return base_->Reserve(offset, length);
  }
  OSErr Stat(FileStat* stat) override {
    if (OSErr err = owner_->Next(FaultKind::kLength); err != kNoErr) return err;
    return base_->Stat(stat);
  }
  OSErr Close() override { return base_->Close(); }
  OSErr Lock(bool exclusive) override { return base_->Lock(exclusive); }

 private:
  FaultFileSystem* owner_;
  std::unique_ptr<File> base_;
  std::string path_;  // as opened (a later rename is followed by the kept bytes)
};

// The whole of an open file, empty when it cannot be read.
std::vector<uint8_t> WholeFile(File& file) {
  int64_t size = 0;
  std::vector<uint8_t> bytes;
  if (file.Size(&size) != kNoErr || size <= 0) return bytes;
  bytes.resize(size_t(size));
  size_t moved = 0;
  if (file.ReadAt(0, bytes.data(), bytes.size(), &moved) != kNoErr) moved = 0;
  bytes.resize(moved);
  return bytes;
}

}  // namespace

void FaultFileSystem::KeepUnsynced() {
  keeping_ = true;
  kept_.clear();
}

void FaultFileSystem::BeforeChange(File& file, const std::string& path) {
  if (!keeping_) return;
  FileStat st;
  if (file.Stat(&st) != kNoErr) return;
  for (const Kept& k : kept_)
    if (k.id == st.id) return;
  kept_.push_back(Kept{st.id, path, WholeFile(file)});
}

void FaultFileSystem::AfterSync(File& file) {
  if (!keeping_) return;
  FileStat st;
  if (file.Stat(&st) != kNoErr) return;
  std::erase_if(kept_, [&](const Kept& k) { return k.id == st.id; });
}

void FaultFileSystem::CrashDroppingUnsynced() {
  keeping_ = false;
  for (const Kept& k : kept_) {
    std::unique_ptr<File> f;
    if (base_->Open(k.path, OpenMode::kReadWrite, &f) != kNoErr) continue;
    FileStat st;
    // Only the same file: the name may have gone to another one since.
    if (f->Stat(&st) != kNoErr || !(st.id == k.id)) continue;
    size_t moved = 0;
    f->Truncate(int64_t(k.bytes.size()));
    if (!k.bytes.empty()) f->WriteAt(0, k.bytes.data(), k.bytes.size(), &moved);
    f->Close();
  }
  kept_.clear();
}

namespace {

FaultFileSystem& Forwarder() {
  // Lives for the run, as open files keep a pointer to it.
  static FaultFileSystem* forwarder = new FaultFileSystem(&PosixFileSystem());
  return *forwarder;
}

}  // namespace

void FaultFileSystem::Trigger::Arm(int64_t n, OSErr failCode, bool always) {
  armed = n > 0;
  persistent = always;
  at = count + n;
  code = failCode;
}

OSErr FaultFileSystem::Trigger::Next() {
  ++count;
  if (!armed) return kNoErr;
  if (count == at) {
    if (!persistent) armed = false;
    return code;
  }
  return (persistent && count > at) ? code : OSErr(kNoErr);
}

void FaultFileSystem::CountChange() {
  ++changes_;
  if (killAt_ > 0 && changes_ == killAt_) std::raise(SIGKILL);
}

void FaultFileSystem::Reset() {
  for (Trigger& t : triggers_) t = Trigger();
  shortWrites_ = false;
  changes_ = 0;
  killAt_ = 0;
  keeping_ = false;
  kept_.clear();
}

OSErr FaultFileSystem::Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) {
  if (OSErr err = Next(FaultKind::kOpen); err != kNoErr) return err;
  std::unique_ptr<File> opened;
  OSErr err = base_->Open(path, mode, &opened);
  if (err != kNoErr) return err;
  // A memory failure from here on takes back a file made now.
  try {
    // A file made now and never synced is, after a crash, an empty file.
    if (keeping_ && mode == OpenMode::kCreateNew) BeforeChange(*opened, path);
    *file = std::make_unique<FaultFile>(this, std::move(opened), path);
  } catch (...) {
    if (opened) opened->Close();
    if (mode == OpenMode::kCreateNew) base_->Remove(path);
    throw;
  }
  return err;
}

OSErr FaultFileSystem::Remove(const std::string& path) {
  const OSErr err = base_->Remove(path);
  if (err == kNoErr) std::erase_if(kept_, [&](const Kept& k) { return k.path == path; });
  return err;
}

OSErr FaultFileSystem::Rename(const std::string& from, const std::string& to) {
  return RenameThrough(&FileSystem::Rename, from, to);
}

OSErr FaultFileSystem::RenameNew(const std::string& from, const std::string& to) {
  return RenameThrough(&FileSystem::RenameNew, from, to);
}

OSErr FaultFileSystem::RenameThrough(RenameCall call, const std::string& from,
                                     const std::string& to) {
  if (OSErr err = Next(FaultKind::kRename); err != kNoErr) return err;
  const OSErr err = (base_->*call)(from, to);
  if (err == kNoErr) Renamed(from, to);
  return err;
}

void FaultFileSystem::Renamed(const std::string& from, const std::string& to) {
  // The name is durable, the bytes only as far as they were synced.
  std::erase_if(kept_, [&](const Kept& k) { return k.path == to; });
  for (Kept& k : kept_)
    if (k.path == from) k.path = to;
}

void SetFileSystem(FileSystem* fileSystem) {
  Forwarder().SetBase(fileSystem != nullptr ? fileSystem : &PosixFileSystem());
}

FileSystem& CurrentFileSystem() { return Forwarder(); }

int64_t FileReadCount() { return Forwarder().reads(); }
int64_t FileWriteCount() { return Forwarder().writes(); }
int64_t FileOpenCount() { return Forwarder().count(FaultKind::kOpen); }
int64_t FileRenameCount() { return Forwarder().count(FaultKind::kRename); }
int64_t FileSyncCount() { return Forwarder().count(FaultKind::kSync); }
int64_t FileTruncateCount() { return Forwarder().count(FaultKind::kTruncate); }
int64_t FileLengthCount() { return Forwarder().count(FaultKind::kLength); }

void FailFileRead(int64_t n, OSErr code, bool persistent) {
  Forwarder().FailRead(n, code, persistent);
}

void FailFileWrite(int64_t n, OSErr code, bool persistent) {
  Forwarder().FailWrite(n, code, persistent);
}

void FailFileOpen(int64_t n, OSErr code, bool persistent) {
  Forwarder().Fail(FaultKind::kOpen, n, code, persistent);
}
void FailFileRename(int64_t n, OSErr code, bool persistent) {
  Forwarder().Fail(FaultKind::kRename, n, code, persistent);
}
void FailFileSync(int64_t n, OSErr code, bool persistent) {
  Forwarder().Fail(FaultKind::kSync, n, code, persistent);
}
void FailFileTruncate(int64_t n, OSErr code, bool persistent) {
  Forwarder().Fail(FaultKind::kTruncate, n, code, persistent);
}
void FailFileReserve(int64_t n, OSErr code, bool persistent) {
  Forwarder().Fail(FaultKind::kReserve, n, code, persistent);
}
int64_t FileChangeCount() { return Forwarder().changes(); }
void KillAtFileChange(int64_t n) { Forwarder().KillAtChange(n); }

void ShortFailedWrites(bool short_) { Forwarder().SetShortWrites(short_); }
void KeepUnsyncedWrites() { Forwarder().KeepUnsynced(); }
void CrashDroppingUnsynced() { Forwarder().CrashDroppingUnsynced(); }

void ResetFileControls() {
  Forwarder().Reset();
  SetFileSystem(nullptr);
}

}  // namespace tbx
