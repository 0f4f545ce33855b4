// The fault-injecting forwarder and the test controls of the file layer that
// work through it.
#include "platform/fault_file_system.h"

#include "platform/tbx_files.h"

namespace tbx {
namespace {

// An open file of the base backend whose reads and writes go through the
// forwarder's triggers.
class FaultFile : public File {
 public:
  FaultFile(FaultFileSystem* owner, std::unique_ptr<File> base)
      : owner_(owner), base_(std::move(base)) {}

  OSErr ReadAt(int64_t offset, void* buffer, size_t count, size_t* moved) override {
    *moved = 0;
    if (OSErr err = owner_->NextRead(); err != kNoErr) return err;
    return base_->ReadAt(offset, buffer, count, moved);
  }
  OSErr WriteAt(int64_t offset, const void* buffer, size_t count, size_t* moved) override {
    *moved = 0;
    if (OSErr err = owner_->NextWrite(); err != kNoErr) return err;
    return base_->WriteAt(offset, buffer, count, moved);
  }
  OSErr Size(int64_t* size) override { return base_->Size(size); }
  OSErr Truncate(int64_t size) override { return base_->Truncate(size); }
  OSErr Sync() override { return base_->Sync(); }
  OSErr Stat(FileStat* stat) override { return base_->Stat(stat); }
  OSErr Close() override { return base_->Close(); }
  OSErr Lock(bool exclusive) override { return base_->Lock(exclusive); }

 private:
  FaultFileSystem* owner_;
  std::unique_ptr<File> base_;
};

FaultFileSystem& Forwarder() {
  // Lives for the run, as open files keep a pointer to it.
  static FaultFileSystem* forwarder = new FaultFileSystem(&PosixFileSystem());
  return *forwarder;
}

}  // namespace

void FaultFileSystem::Trigger::Arm(int64_t count, int64_t n, OSErr failCode, bool always) {
  armed = n > 0;
  persistent = always;
  at = count + n;
  code = failCode;
}

OSErr FaultFileSystem::Trigger::Next(int64_t* count) {
  ++*count;
  if (!armed) return kNoErr;
  if (*count == at) {
    if (!persistent) armed = false;
    return code;
  }
  return (persistent && *count > at) ? code : OSErr(kNoErr);
}

void FaultFileSystem::Reset() {
  reads_ = Trigger();
  writes_ = Trigger();
  count_reads_ = 0;
  count_writes_ = 0;
}

OSErr FaultFileSystem::Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) {
  std::unique_ptr<File> opened;
  OSErr err = base_->Open(path, mode, &opened);
  if (err == kNoErr) *file = std::make_unique<FaultFile>(this, std::move(opened));
  return err;
}

void SetFileSystem(FileSystem* fileSystem) {
  Forwarder().SetBase(fileSystem != nullptr ? fileSystem : &PosixFileSystem());
}

FileSystem& CurrentFileSystem() { return Forwarder(); }

int64_t FileReadCount() { return Forwarder().reads(); }
int64_t FileWriteCount() { return Forwarder().writes(); }

void FailFileRead(int64_t n, OSErr code, bool persistent) {
  Forwarder().FailRead(n, code, persistent);
}

void FailFileWrite(int64_t n, OSErr code, bool persistent) {
  Forwarder().FailWrite(n, code, persistent);
}

void ResetFileControls() {
  Forwarder().Reset();
  SetFileSystem(nullptr);
}

}  // namespace tbx
