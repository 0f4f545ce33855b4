// The framework's file and stream result codes, and the error records kept on the
// error stack of every file and stream.
//
// A failed system call is turned into one of these codes and, where the system
// has more to say, recorded as a VFileError on the error stack of the file or
// stream that met it: the stack is the only place where the system's own code
// survives.
//
// On this platform the system calls are the platform layer's file calls
// (platform/tbx_files.h), which answer Mac result codes.  A record carries the
// errno value that the platform code stands for (ErrnoForPlatformError), the
// framework code, the system's message for that errno and the file's path.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/values/object.h"
#include "kernel/values/vstring.h"
#include "platform/tbx_types.h"

// Result codes shared by files, folders and streams (signed 16-bit; 0 success).
enum VFileErrorCode : int16_t {
  kFileErrNone = 0,
  kFileErrSystem = -1,       // another system error: see the error stack
  kFileErrMemory = 100,      // not enough memory
  kFileErrCannotLock = 103,  // a memory handle could not be locked
  kFileErrEndOfData = 200,   // fewer bytes than asked, or a position past the end
  kFileErrNotOpen = 201,
  kFileErrAlreadyOpen = 202,        // already open, or open where it must be closed
  kFileErrCannotGrow = 203,         // disk full, or a memory handle could not grow
  kFileErrHandleLocked = 204,       // memory handle locked by someone else
  kFileErrNotSupported = 205,       // e.g. writing a read-only stream
  kFileErrOpenForWriting = 206,     // open for writing where reading is needed
  kFileErrNotOpenForWriting = 207,  // (stream)
  kFileErrNotFound = 208,           // no such file, folder or handle
  kFileErrFolderNotCreated = 209,
  kFileErrNotDeleted = 210,
  kFileErrCannotOpen = 211,
  kFileErrCannotClose = 212,
  kFileErrReadOnly = 213,    // not open for writing (file), or open for reading only
  kFileErrCloseCheck = 215,  // the close check refused a written file
  kFileErrFolderNotEmpty = 216,
  kFileErrExists = 217,     // exists (create without replacing), or the file is open
  kFileErrAborted = 218,    // aborted by a stream's progress monitor
  kFileErrBackslash = 219,  // the new name holds a path separator
};

// One recorded system error.  The texts are empty when no memory manager could
// give them storage.
struct VFileError {
  VFileError() = default;
  VFileError(int32_t system, int16_t code) : systemError(system), frameworkCode(code) {}

  int32_t systemError = 0;    // the errno value of the failure
  int16_t frameworkCode = 0;  // the VFileErrorCode it was turned into
  VText message;              // the system's message for systemError
  VText path;                 // the path of the file or folder that failed
};

// The errors met by one file or stream, oldest first.  The stack owns its
// records and frees them with itself.
class VFileErrorStack : public VObject {
 public:
  VFileErrorStack() = default;
  ~VFileErrorStack() override;
  VFileErrorStack(const VFileErrorStack&) = delete;
  VFileErrorStack& operator=(const VFileErrorStack&) = delete;

  // Appends the record and takes ownership of it (null is ignored).  When memory
  // for the entry cannot be had the record is freed and not kept.
  void Push(VFileError* error);
  int32_t GetCount() const { return int32_t(errors_.size()); }
  // The record at a 1-based index, or null outside 1..GetCount(); still owned by
  // the stack.
  const VFileError* GetAt(int32_t index) const;
  // Pushes a copy of the newest record of other (nothing when other is empty or
  // the copy cannot be had).
  void CopyNewestFrom(const VFileErrorStack& other);

 private:
  std::vector<std::unique_ptr<VFileError>> errors_;
};

// The framework code for a platform result code: 0 for 0, 200 for end of file
// (kEofErr), 203 for disk full (kDskFulErr), -1 for anything else.
int16_t FileErrorCodeFor(OSErr platformError);

// The errno value a platform result code stands for (0 for 0; EIO for a code
// without a closer match).
int32_t ErrnoForPlatformError(OSErr platformError);

// A new record (owned by the caller) of errno systemError, the framework code,
// the system's message for the errno and the path; null when memory fails.
VFileError* NewFileError(int32_t systemError, int16_t frameworkCode, const VString& path);
