// The file-system backend behind the Tbx file calls.
//
// The Tbx layer (tbx_files.cc) keeps references, marks, permissions and the
// folder map; everything it asks of the disk goes through one FileSystem object.
// The real one is the POSIX backend (linux/posix_file_system.cc).  A test may
// install its own (an in-memory one, say) with SetFileSystem.  Either way the
// layer reaches it through the fault-injecting forwarder (fault_file_system.h),
// which counts reads and writes and fails the ones a test asks it to.
//
// Paths are native: absolute POSIX paths, names in UTF-8.  Every call returns a
// layer code (tbx_types.h); POSIX errors go through ErrnoToOSErr.
// Calls are made from one thread (the cooperative processes share it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/tbx_types.h"

namespace tbx {

// What identifies a file while it exists: two paths or two open files with the
// same FileId are the same file.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

struct FileStat {
  FileId id;
  int64_t size = 0;  // bytes, for a regular file
  bool directory = false;
  bool regular = false;      // a plain file (not a folder, device, pipe or socket)
  uint32_t permissions = 0;  // the permission bits (0777 part of the mode)
};

// An open file.  Destroying it closes it (ignoring the close's result).
class File {
 public:
  virtual ~File() = default;
  // Reads up to count bytes at offset.  *moved gets the bytes read: fewer than
  // count only at the end of the file or together with an error code.
  virtual OSErr ReadAt(int64_t offset, void* buffer, size_t count, size_t* moved) = 0;
  // Writes count bytes at offset, growing the file as needed.  *moved gets the
  // bytes written: fewer than count only together with an error code.
  virtual OSErr WriteAt(int64_t offset, const void* buffer, size_t count, size_t* moved) = 0;
  virtual OSErr Size(int64_t* size) = 0;
  // Cuts the file to size bytes, or extends it with zeros.
  virtual OSErr Truncate(int64_t size) = 0;
  // Forces written data to the disk.
  virtual OSErr Sync() = 0;
  // The file will be read from start to end: the system may read ahead
  // further.  Only a hint; nothing changes when the system ignores it.
  virtual void AdviseSequential() {}
  // The bytes written in [offset, offset + length) may go to the disk now,
  // so that a later Sync has less to wait for.  Only a hint: it makes
  // nothing durable, and nothing changes when the system ignores it.
  virtual void StartWriting(int64_t offset, int64_t length) {
    (void)offset;
    (void)length;
  }
  // Sets aside disk space for [offset, offset + length) without changing the
  // file's size, so that a full disk shows now (kDskFulErr) and not at a
  // later write.  kNoErr, with nothing set aside, where the file system keeps
  // no reservations.  Cutting the file (even to its own size) frees what lies
  // past its end.
  virtual OSErr Reserve(int64_t offset, int64_t length) {
    (void)offset;
    (void)length;
    return kNoErr;
  }
  virtual OSErr Stat(FileStat* stat) = 0;
  // Closes the file; later calls on it give kFnOpnErr.
  virtual OSErr Close() = 0;
  // Takes an advisory lock on the whole file for this open file (not for the
  // process: another open file of the same process conflicts too), exclusive
  // or shared; it lasts until the close.  kFBsyErr when another open file
  // holds a conflicting lock; kNoErr when the file system keeps no locks.
  virtual OSErr Lock(bool exclusive) {
    (void)exclusive;
    return kNoErr;
  }
};

// How Open treats the path.
enum class OpenMode {
  kRead,       // an existing file, read only
  kReadWrite,  // an existing file, read and write
  kCreateNew,  // a new file, read and write; kDupFNErr when the path exists
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens a regular file; on success *file owns it, on failure *file is
  // untouched.  A path naming anything but a regular file gives kFnfErr.
  virtual OSErr Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) = 0;
  // Removes a file or an empty folder (kFBsyErr when the folder is not empty).
  virtual OSErr Remove(const std::string& path) = 0;
  // Renames, replacing `to` when it exists; on one file system the replacement
  // is atomic, and the new name is made durable before this returns.
  virtual OSErr Rename(const std::string& from, const std::string& to) = 0;
  // Renames only when nothing is at `to` (kDupFNErr otherwise, nothing
  // renamed).  This fallback looks first, so a file appearing in between is
  // replaced; a backend that can refuse in the rename itself does so.
  virtual OSErr RenameNew(const std::string& from, const std::string& to) {
    FileStat existing;
    const OSErr err = Stat(to, &existing);
    if (err == kNoErr) return kDupFNErr;
    if (err != kFnfErr) return err;
    return Rename(from, to);
  }
  // kFnfErr when nothing is there (kDirNFErr when a folder on the way is a file).
  virtual OSErr Stat(const std::string& path, FileStat* stat) = 0;
  // The names in a folder, without "." and "..", in no particular order.
  virtual OSErr ListDirectory(const std::string& path, std::vector<std::string>* names) = 0;
  // An extended attribute of a file.  *present is false (with kNoErr) when the
  // file has no such attribute or the file system keeps none.
  virtual OSErr GetAttribute(const std::string& path, const std::string& name, std::string* value,
                             bool* present) = 0;
  // *stored is false (with kNoErr) when the file system keeps no attributes.
  virtual OSErr SetAttribute(const std::string& path, const std::string& name,
                             const std::string& value, bool* stored) = 0;
  // Makes a folder; kNoErr when it already exists as a folder.
  virtual OSErr MakeDirectory(const std::string& path) = 0;
  // Makes a folder that was not there (kDupFNErr when anything is at path)
  // with the permission bits given (less the process's umask).  This fallback
  // looks first; a backend that can refuse in the making itself does so.
  virtual OSErr MakeNewDirectory(const std::string& path, uint32_t permissions) {
    FileStat existing;
    OSErr err = Stat(path, &existing);
    if (err == kNoErr) return kDupFNErr;
    if (err != kFnfErr) return err;
    err = MakeDirectory(path);
    return err == kNoErr ? SetPermissions(path, permissions) : err;
  }
  // Sets a file's permission bits (the 0777 part).  kNoErr when the file
  // system keeps none.
  virtual OSErr SetPermissions(const std::string& path, uint32_t permissions) {
    (void)path;
    (void)permissions;
    return kNoErr;
  }
};

// The POSIX backend (one object for the run, not owned by the caller).
FileSystem& PosixFileSystem();

// Installs the backend the layer uses (not owned; null restores the POSIX one).
// Files opened on the previous backend stay open on it: close them before that
// backend goes away.
void SetFileSystem(FileSystem* fileSystem);
// What the layer calls: the fault-injecting forwarder over the installed
// backend.  Other parts of the platform layer use this too, so that their reads
// and writes are counted and can be failed like those of TbxFileRead/Write.
FileSystem& CurrentFileSystem();

}  // namespace tbx
