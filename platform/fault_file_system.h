// The fault-injecting forwarder between the Tbx file layer and its backend.
//
// Every call goes on to the installed backend unchanged, except reads and writes
// of open files: each one is counted, and the one a test names fails with the
// code it gives, before anything reaches the backend (nothing is moved).
// FailFileRead, FailFileWrite, FileReadCount and FileWriteCount of tbx_files.h
// are this object's controls; CurrentFileSystem() (file_system.h) returns it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tbx {

class FaultFileSystem : public FileSystem {
 public:
  // base: not owned; must outlive the files opened through it.
  explicit FaultFileSystem(FileSystem* base) : base_(base) {}

  void SetBase(FileSystem* base) { base_ = base; }
  FileSystem* base() const { return base_; }

  // The n-th read (write) from now, 1 being the next, fails with code; with
  // persistent, so do all after it.  n <= 0 cancels.
  void FailRead(int64_t n, OSErr code, bool persistent) {
    reads_.Arm(count_reads_, n, code, persistent);
  }
  void FailWrite(int64_t n, OSErr code, bool persistent) {
    writes_.Arm(count_writes_, n, code, persistent);
  }
  // Cancels both triggers and sets the counts back to 0.
  void Reset();
  int64_t reads() const { return count_reads_; }
  int64_t writes() const { return count_writes_; }

  OSErr Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) override;
  OSErr Remove(const std::string& path) override { return base_->Remove(path); }
  OSErr Rename(const std::string& from, const std::string& to) override {
    return base_->Rename(from, to);
  }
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
  OSErr SetPermissions(const std::string& path, uint32_t permissions) override {
    return base_->SetPermissions(path, permissions);
  }

  // Counts one read (write) and gives the code it must fail with, or kNoErr.
  OSErr NextRead() { return reads_.Next(&count_reads_); }
  OSErr NextWrite() { return writes_.Next(&count_writes_); }

 private:
  // Fires on call number `at` of its count (and after it when persistent).
  struct Trigger {
    bool armed = false;
    bool persistent = false;
    int64_t at = 0;
    OSErr code = kNoErr;
    void Arm(int64_t count, int64_t n, OSErr failCode, bool always);
    OSErr Next(int64_t* count);
  };

  FileSystem* base_;
  Trigger reads_, writes_;
  int64_t count_reads_ = 0;
  int64_t count_writes_ = 0;
};

}  // namespace tbx
