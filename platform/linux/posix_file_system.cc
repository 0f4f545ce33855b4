// The POSIX backend of the file layer, and the one errno-to-code mapping.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/file_system.h"
#include "platform/tbx_files.h"

namespace tbx {

OSErr ErrnoToOSErr(int err) {
  switch (err) {
    case 0: return kNoErr;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // the file cannot grow any further: no room, as for a full disk
      return kDskFulErr;
    case EIO: return kIOErr;
    case ENOENT: return kFnfErr;
    case EISDIR: return kFnfErr;  // a folder where a file was named
    case EEXIST: return kDupFNErr;
    case EACCES:
    case EPERM: return kPermErr;
    case EROFS: return kWPrErr;
    case EMFILE:
    case ENFILE: return kTmfoErr;
    case ENOTDIR: return kDirNFErr;
    case ENAMETOOLONG: return kBdNamErr;
    case ENOTEMPTY:  // removing a folder that still holds something
    case EBUSY:
    case ETXTBSY: return kFBsyErr;
    case EBADF: return kRfNumErr;
    case EINVAL:
    case EXDEV:  // a rename across file systems
      return kParamErr;
    case ENOMEM: return kMemFullErr;
    default: return kIOErr;
  }
}

namespace {

OSErr LastErrno() { return ErrnoToOSErr(errno); }

FileStat FromStat(const struct stat& st) {
  FileStat out;
  out.id.device = uint64_t(st.st_dev);
  out.id.inode = uint64_t(st.st_ino);
  out.size = int64_t(st.st_size);
  out.directory = S_ISDIR(st.st_mode);
  out.regular = S_ISREG(st.st_mode);
  out.permissions = uint32_t(st.st_mode & 0777);
  return out;
}

// The largest piece handed to one pread/pwrite call.
constexpr size_t kMaxPiece = size_t(1) << 30;

class PosixFile : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  OSErr ReadAt(int64_t offset, void* buffer, size_t count, size_t* moved) override {
    *moved = 0;
    if (fd_ < 0) return kFnOpnErr;
    if (offset < 0) return kPosErr;
    auto* at = static_cast<unsigned char*>(buffer);
    while (*moved < count) {
      size_t piece = std::min(count - *moved, kMaxPiece);
      ssize_t n = ::pread(fd_, at + *moved, piece, off_t(offset + int64_t(*moved)));
      if (n < 0) {
        if (errno == EINTR) continue;
        return LastErrno();
      }
      if (n == 0) break;  // end of file
      *moved += size_t(n);
    }
    return kNoErr;
  }

  OSErr WriteAt(int64_t offset, const void* buffer, size_t count, size_t* moved) override {
    *moved = 0;
    if (fd_ < 0) return kFnOpnErr;
    if (offset < 0) return kPosErr;
    const auto* at = static_cast<const unsigned char*>(buffer);
    while (*moved < count) {
      size_t piece = std::min(count - *moved, kMaxPiece);
      ssize_t n = ::pwrite(fd_, at + *moved, piece, off_t(offset + int64_t(*moved)));
      if (n < 0) {
        if (errno == EINTR) continue;
        return LastErrno();
      }
      if (n == 0) return kIOErr;  // a regular file never takes nothing without an error
      *moved += size_t(n);
    }
    return kNoErr;
  }

  OSErr Size(int64_t* size) override {
    FileStat st;
    OSErr err = Stat(&st);
    if (err == kNoErr) *size = st.size;
    return err;
  }

  OSErr Truncate(int64_t size) override {
    if (fd_ < 0) return kFnOpnErr;
    if (size < 0) return kParamErr;
    while (::ftruncate(fd_, off_t(size)) != 0) {
      if (errno != EINTR) return LastErrno();
    }
    return kNoErr;
  }

  OSErr Reserve(int64_t offset, int64_t length) override {
    if (fd_ < 0) return kFnOpnErr;
    if (offset < 0 || length < 0) return kParamErr;
    if (length == 0) return kNoErr;
    while (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, off_t(offset), off_t(length)) != 0) {
      if (errno == EINTR) continue;
      // A file system without reservations: the space is found at the write.
      if (errno == EOPNOTSUPP || errno == ENOSYS) return kNoErr;
      return LastErrno();
    }
    return kNoErr;
  }

  OSErr Sync() override {
    if (fd_ < 0) return kFnOpnErr;
    return ::fsync(fd_) == 0 ? OSErr(kNoErr) : LastErrno();
  }

  void AdviseSequential() override {
    if (fd_ >= 0) ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  }

  void StartWriting(int64_t offset, int64_t length) override {
    if (fd_ >= 0 && offset >= 0 && length > 0)
      ::sync_file_range(fd_, offset, length, SYNC_FILE_RANGE_WRITE);
  }

  OSErr Stat(FileStat* stat) override {
    if (fd_ < 0) return kFnOpnErr;
    struct stat st;
    if (::fstat(fd_, &st) != 0) return LastErrno();
    *stat = FromStat(st);
    return kNoErr;
  }

  OSErr Close() override {
    if (fd_ < 0) return kFnOpnErr;
    // On Linux the descriptor is released even when close reports an error, so
    // it is never retried.
    int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 ? OSErr(kNoErr) : LastErrno();
  }

  // An open file description lock: it belongs to this descriptor, so two
  // opens in one process conflict as two processes do, and it goes with the
  // close.
  OSErr Lock(bool exclusive) override {
    if (fd_ < 0) return kFnOpnErr;
    struct flock lock = {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // the whole file, however long it grows
    while (::fcntl(fd_, F_OFD_SETLK, &lock) != 0) {
      switch (errno) {
        case EINTR: continue;
        case EAGAIN:
        case EACCES: return kFBsyErr;
        case ENOLCK:
        case EINVAL:
        case EOPNOTSUPP: return kNoErr;  // a file system without locks: nothing to hold
        default: return LastErrno();
      }
    }
    return kNoErr;
  }

 private:
  int fd_;
};

// The folder part of a path ("/" for a name in the root).
std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes the entries of a folder durable.  Best effort: the caller's change has
// already happened, and reporting it as failed would make the caller undo the
// wrong thing.
void SyncDirectory(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

class Posix : public FileSystem {
 public:
  OSErr Open(const std::string& path, OpenMode mode, std::unique_ptr<File>* file) override {
    // O_NONBLOCK keeps a pipe or device at the path from blocking the open; it
    // is refused below and has no effect on regular files.
    int flags = O_CLOEXEC | O_NONBLOCK;
    switch (mode) {
      case OpenMode::kRead: flags |= O_RDONLY; break;
      case OpenMode::kReadWrite: flags |= O_RDWR; break;
      case OpenMode::kCreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    }
    // New files get the usual 0666 less the process's umask; nothing wider.
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return LastErrno();
    struct stat st;
    if (::fstat(fd, &st) != 0) {
      OSErr err = LastErrno();
      ::close(fd);
      return err;
    }
    if (!S_ISREG(st.st_mode)) {
      ::close(fd);
      return kFnfErr;
    }
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) (void)::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    try {
      *file = std::make_unique<PosixFile>(fd);
    } catch (...) {  // out of memory: nothing opened, nothing made
      ::close(fd);
      if (mode == OpenMode::kCreateNew) ::unlink(path.c_str());
      throw;
    }
    return kNoErr;
  }

  OSErr Remove(const std::string& path) override {
    if (::unlink(path.c_str()) == 0) return kNoErr;
    if (errno != EISDIR) return LastErrno();
    if (::rmdir(path.c_str()) == 0) return kNoErr;
    // rmdir reports a folder that is not empty as ENOTEMPTY or EEXIST.
    if (errno == EEXIST) return kFBsyErr;
    return LastErrno();
  }

  OSErr Rename(const std::string& from, const std::string& to) override {
    // Everything that can fail comes before the rename: once it is done, the
    // call reports success.
    const std::string toDir = ParentOf(to), fromDir = ParentOf(from);
    if (::rename(from.c_str(), to.c_str()) != 0) return LastErrno();
    SyncDirectory(toDir);
    if (fromDir != toDir) SyncDirectory(fromDir);
    return kNoErr;
  }

  OSErr RenameNew(const std::string& from, const std::string& to) override {
    const std::string toDir = ParentOf(to), fromDir = ParentOf(from);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno == EEXIST) return kDupFNErr;
      if (errno != EINVAL && errno != ENOSYS) return LastErrno();
      // A file system without the flag: a hard link is refused the same way.
      if (::link(from.c_str(), to.c_str()) != 0)
        return errno == EEXIST ? OSErr(kDupFNErr) : LastErrno();
      (void)::unlink(from.c_str());
    }
    SyncDirectory(toDir);
    if (fromDir != toDir) SyncDirectory(fromDir);
    return kNoErr;
  }

  OSErr Stat(const std::string& path, FileStat* stat) override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return LastErrno();
    *stat = FromStat(st);
    return kNoErr;
  }

  OSErr ListDirectory(const std::string& path, std::vector<std::string>* names) override {
    // Closed however the listing ends (a name that cannot be stored throws).
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
    if (dir == nullptr) return LastErrno();
    std::vector<std::string> out;
    int err = 0;
    for (;;) {
      errno = 0;
      struct dirent* entry = ::readdir(dir.get());
      if (entry == nullptr) {
        err = errno;
        break;
      }
      std::string name = entry->d_name;
      if (name != "." && name != "..") out.push_back(std::move(name));
    }
    dir.reset();
    if (err != 0) return ErrnoToOSErr(err);
    *names = std::move(out);
    return kNoErr;
  }

  OSErr GetAttribute(const std::string& path, const std::string& name, std::string* value,
                     bool* present) override {
    *present = false;
    for (;;) {
      ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
      if (size < 0) return AbsentOr(errno);
      std::string buffer(size_t(size), '\0');
      ssize_t got = ::getxattr(path.c_str(), name.c_str(), buffer.data(), buffer.size());
      if (got < 0) {
        if (errno == ERANGE) continue;  // it grew in between
        return AbsentOr(errno);
      }
      buffer.resize(size_t(got));
      *value = std::move(buffer);
      *present = true;
      return kNoErr;
    }
  }

  OSErr SetAttribute(const std::string& path, const std::string& name, const std::string& value,
                     bool* stored) override {
    *stored = false;
    if (::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0) {
      *stored = true;
      return kNoErr;
    }
    return errno == ENOTSUP ? OSErr(kNoErr) : LastErrno();
  }

  OSErr SetPermissions(const std::string& path, uint32_t permissions) override {
    if (::chmod(path.c_str(), mode_t(permissions & 0777)) == 0) return kNoErr;
    return errno == EOPNOTSUPP || errno == ENOTSUP ? OSErr(kNoErr) : LastErrno();
  }

  OSErr MakeNewDirectory(const std::string& path, uint32_t permissions) override {
    if (::mkdir(path.c_str(), mode_t(permissions & 0777)) == 0) return kNoErr;
    return errno == EEXIST ? OSErr(kDupFNErr) : LastErrno();
  }

  OSErr MakeDirectory(const std::string& path) override {
    if (::mkdir(path.c_str(), 0777) == 0) return kNoErr;
    if (errno != EEXIST) return LastErrno();
    FileStat st;
    if (Stat(path, &st) == kNoErr && st.directory) return kNoErr;
    return kDupFNErr;
  }

 private:
  // No such attribute, or a file system without attributes, is not an error.
  static OSErr AbsentOr(int err) {
    return (err == ENODATA || err == ENOTSUP) ? OSErr(kNoErr) : ErrnoToOSErr(err);
  }
};

}  // namespace

FileSystem& PosixFileSystem() {
  static Posix* posix = new Posix;  // lives for the run: open files may outlast statics
  return *posix;
}

}  // namespace tbx
