// The fault-injecting forwarder between the Tbx file layer and its backend.
//
// Every call goes on to the installed backend unchanged, except opening,
// renaming, and the reads, writes, syncs and length changes of open files: each
// is counted per kind, and the one a test names fails with the code it gives,
// before anything reaches the backend (nothing is moved; a short write moves
// half).  It can also keep each file's bytes at its last sync and put them back,
// as a crash of the machine would leave them.
// FailFileRead, FailFileWrite, FileReadCount and FileWriteCount of tbx_files.h
// are this object's controls; CurrentFileSystem() (file_system.h) returns it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tbx {

// The calls a test can make fail.
// kLength: an open file's length asked of the system (Size, Stat).
enum class FaultKind { kRead, kWrite, kOpen, kRename, kSync, kTruncate, kReserve, kLength, kCount };

class FaultFileSystem : public FileSystem {
 public:
  // base: not owned; must outlive the files opened through it.
  explicit FaultFileSystem(FileSystem* base) : base_(base) {}

  void SetBase(FileSystem* base) { base_ = base; }
  FileSystem* base() const { return base_; }

  // The n-th call of the kind from now, 1 being the next, fails with code;
  // with persistent, so do all after it.  n <= 0 cancels.
  void Fail(FaultKind kind, int64_t n, OSErr code, bool persistent) {
    Slot(kind).Arm(n, code, persistent);
  }
  void FailRead(int64_t n, OSErr code, bool persistent) {
    Fail(FaultKind::kRead, n, code, persistent);
  }
  void FailWrite(int64_t n, OSErr code, bool persistent) {
    Fail(FaultKind::kWrite, n, code, persistent);
  }
  // A failed write first writes half its bytes.
  void SetShortWrites(bool on) { shortWrites_ = on; }
  bool short_writes() const { return shortWrites_; }
  // Cancels every trigger, sets the counts back to 0 and forgets kept bytes.
  void Reset();
  int64_t count(FaultKind kind) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return triggers_[size_t(kind)].count;
  }
  int64_t reads() const { return count(FaultKind::kRead); }
  int64_t writes() const { return count(FaultKind::kWrite); }

  // Dropped writes (tbx_files.h KeepUnsyncedWrites, CrashDroppingUnsynced).
  void KeepUnsynced();
  void CrashDroppingUnsynced();
  // Called by the open files: before a write or a length change of the
  // file at path (its bytes as they are are kept once per sync), and after
  // a sync that succeeded.
  void BeforeChange(File& file, const std::string& path);
  void AfterSync(File& file);

  OSErr Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) override;
  OSErr Remove(const std::string& path) override;
  OSErr Rename(const std::string& from, const std::string& to) override;
  OSErr RenameNew(const std::string& from, const std::string& to) override;
  OSErr Stat(const std::string& path, FileStat* stat) override { return base_->Stat(path, stat); }
  OSErr ListDirectory(const std::string& path, std::vector<std::string>* names) override {
    return base_->ListDirectory(path, names);
  }
  OSErr GetAttribute(const std::string& path, const std::string& name, std::string* value,
                     bool* present) override {
    return base_->GetAttribute(path, name, value, present);
  }
  OSErr SetAttribute(const std::string& path, const std::string& name, const std::string& value,
                     bool* stored) override {
    return base_->SetAttribute(path, name, value, stored);
  }
  OSErr MakeDirectory(const std::string& path) override { return base_->MakeDirectory(path); }
  OSErr MakeNewDirectory(const std::string& path, uint32_t permissions) override {
    return base_->MakeNewDirectory(path, permissions);
  }
  OSErr SetPermissions(const std::string& path, uint32_t permissions) override {
    return base_->SetPermissions(path, permissions);
  }

  // The n-th call from now that changes what is on the disk (a write, a
  // rename, a sync or a length change; 1 being the next) kills the process
  // with SIGKILL before it reaches the backend, as a kill or a power cut at
  // that moment would; n <= 0 cancels.  For tests that run the operation in
  // a child process.
  void KillAtChange(int64_t n) {
    const std::lock_guard<std::mutex> lock(mutex_);
    killAt_ = n > 0 ? changes_ + n : 0;
  }
  int64_t changes() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return changes_;
  }

  // Counts one call of the kind and gives the code it must fail with, or kNoErr.
  // A file may be read on another thread (the compaction's read-ahead): the
  // counts are kept under a lock.
  OSErr Next(FaultKind kind) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (Changes(kind)) CountChange();
    return Slot(kind).Next();
  }
  OSErr NextRead() { return Next(FaultKind::kRead); }
  OSErr NextWrite() { return Next(FaultKind::kWrite); }

 private:
  // Fires on call number `at` of its count (and after it when persistent).
  struct Trigger {
    bool armed = false;
    bool persistent = false;
    int64_t at = 0;
    int64_t count = 0;
    OSErr code = kNoErr;
    void Arm(int64_t n, OSErr failCode, bool always);
    OSErr Next();
  };
  Trigger& Slot(FaultKind kind) { return triggers_[size_t(kind)]; }
  static bool Changes(FaultKind kind) {
    return kind == FaultKind::kWrite || kind == FaultKind::kRename || kind == FaultKind::kSync ||
           kind == FaultKind::kTruncate;
  }
  // Counts a change of the disk; kills the process at killAt_.
  void CountChange();
  mutable std::mutex mutex_;
  // Counts a rename, then makes it through the base's call.
  using RenameCall = OSErr (FileSystem::*)(const std::string&, const std::string&);
  OSErr RenameThrough(RenameCall call, const std::string& from, const std::string& to);
  // After a rename that succeeded: kept bytes follow the file.
  void Renamed(const std::string& from, const std::string& to);

  // A file's bytes at its last sync, and where it is now.
  struct Kept {
    FileId id;
    std::string path;
    std::vector<uint8_t> bytes;
  };

  FileSystem* base_;
  Trigger triggers_[size_t(FaultKind::kCount)];
  bool shortWrites_ = false;
  int64_t changes_ = 0;
  int64_t killAt_ = 0;
  bool keeping_ = false;
  std::vector<Kept> kept_;
};

}  // namespace tbx
