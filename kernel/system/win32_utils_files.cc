#include "kernel/system/win32_utils_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "kernel/system/win32_utils_names.h"

namespace {

constexpr int16_t kNoError = 0;
constexpr int16_t kNotFound = -43;
constexpr int16_t kNotReady = -60;
constexpr int16_t kDiskError = -35;
constexpr int16_t kBadParameter = -50;

// Seconds between 1601-01-01 and 1970-01-01, and file-time units per second.
constexpr int64_t kEpochDifference = 11644473600LL;
constexpr int64_t kUnitsPerSecond = 10000000LL;

bool IsNetworkPath(TbxConstPString path) {
  return path[0] >= 2 && path[1] == '\\' && path[2] == '\\';
}

bool HasDriveLetter(const std::string& text) {
  return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void SetPString(const std::string& native, TbxPString out) {
  CStringToNativePString(native.c_str(), out);
}

// The folder part and the pattern of a search pattern.
void SplitPattern(const std::string& native, std::string* folder, std::string* pattern) {
  const size_t slash = native.rfind('/');
  if (slash == std::string::npos) {
    *folder = ".";
    *pattern = native;
  } else {
    *folder = slash == 0 ? "/" : native.substr(0, slash);
    *pattern = native.substr(slash + 1);
  }
}

struct Search {
  std::string folder;
  std::vector<std::string> names;  // matching names, sorted
  size_t next = 0;
};

std::map<int32_t, Search>& Searches() {
  static std::map<int32_t, Search> searches;
  return searches;
}

int32_t gNextSearch = 1;

// Moves the search to the next entry of the kind; false at the end.
bool NextOfKind(Search* search, bool folders, TbxPString name) {
  while (search->next < search->names.size()) {
    const std::string& entry = search->names[search->next++];
    if (IsFolder(search->folder + "/" + entry) == folders) {
      SetPString(entry, name);
      return true;
    }
  }
  return false;
}

int16_t StatOrNotFound(const std::string& path, struct stat* st) {
  return ::stat(path.c_str(), st) == 0 ? kNoError : kNotFound;
}

void ToRec(time_t seconds, FileDateRec* rec) {
  struct tm local{};
  if (!::localtime_r(&seconds, &local)) {
    *rec = FileDateRec{};
    return;
  }
  *rec = FileDateRec{int16_t(local.tm_year + 1900), int16_t(local.tm_mon + 1),
                     int16_t(local.tm_mday), int16_t(local.tm_hour), int16_t(local.tm_min),
                     int16_t(local.tm_sec)};
}

// The record's time in seconds since 1970, false when it names none.
bool FromRec(const FileDateRec& rec, time_t* seconds) {
  if (rec.month < 1 || rec.month > 12 || rec.day < 1 || rec.day > 31) return false;
  struct tm local{};
  local.tm_year = rec.year - 1900;
  local.tm_mon = rec.month - 1;
  local.tm_mday = rec.day;
  local.tm_hour = rec.hour;
  local.tm_min = rec.minute;
  local.tm_sec = rec.second;
  local.tm_isdst = -1;
  *seconds = ::mktime(&local);
  return *seconds != time_t(-1) || (rec.year == 1969 && rec.month == 12 && rec.day == 31);
}

bool CopyBytes(int from, int to) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, buffer + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
  }
}

// Copies source to target through a new file beside target.
int16_t CopyNative(const std::string& source, const std::string& target, bool replace) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return kNotFound;
  struct stat st;
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || (!replace && ::access(target.c_str(), F_OK) == 0)) {
    ::close(in);
    return kNotFound;
  }
  std::string temp;
  int out = -1;
  for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
    temp = target + ".copy" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0 && errno != EEXIST) break;
  }
  if (out < 0) {
    ::close(in);
    return kNotFound;
  }
  bool ok = CopyBytes(in, out) && ::fchmod(out, st.st_mode & 07777 & ~mode_t(S_ISUID | S_ISGID)) == 0 &&
            ::fsync(out) == 0;
  ok = ::close(out) == 0 && ok;
  ::close(in);
  if (ok) {
    if (replace) {
      ok = ::rename(temp.c_str(), target.c_str()) == 0;
    } else {
      // link fails when the target appeared meanwhile: never replace then.
      ok = ::link(temp.c_str(), target.c_str()) == 0;
      ::unlink(temp.c_str());
      return ok ? kNoError : kNotFound;
    }
  }
  if (!ok) ::unlink(temp.c_str());
  return ok ? kNoError : kNotFound;
}

}  // namespace

std::string NativePathOfP(TbxConstPString path) {
  std::string text = PStringToNative(path);
  std::replace(text.begin(), text.end(), '\\', '/');
  if (HasDriveLetter(text)) text.erase(0, 2);
  return text;
}

bool IsDriveAvailable(TbxPString path) {
  if (!path) return false;
  if (IsNetworkPath(path)) return IsFolder(NativePathOfP(path));
  const std::string text = PStringToNative(path);
  if (HasDriveLetter(text)) {
    path[0] = 3;
    path[2] = ':';
    path[3] = '\\';
  } else {
    path[0] = 1;
    path[1] = '/';
  }
  return IsFolder("/");
}

int16_t GetDiskFreeSpaceP(TbxConstPString path, double* total, double* free) {
  *total = 0;
  *free = 0;
  std::string native = NativePathOfP(path);
  if (native.empty() || native[0] != '/') native = "/" + native;
  // The nearest folder that exists holds the space the path would use.
  struct statvfs vfs;
  for (;;) {
    if (::statvfs(native.c_str(), &vfs) == 0) break;
    if (errno != ENOENT && errno != ENOTDIR) {
      switch (errno) {
        case EACCES: case EIO: case ENOTCONN: case ETIMEDOUT: case EHOSTUNREACH: case ENOMEDIUM:
          return kNotReady;
        default:
          return kDiskError;
      }
    }
    const size_t slash = native.rfind('/');
    if (native == "/") return kNoError;  // no volume known: nothing to tell
    native = slash == 0 ? "/" : native.substr(0, slash);
  }
  *total = double(vfs.f_blocks) * double(vfs.f_frsize);
  *free = double(vfs.f_bavail) * double(vfs.f_frsize);
  return kNoError;
}

int16_t FindFirstFileP(TbxConstPString pattern, TbxPString name, bool folders, int32_t* search,
                       int16_t* found) {
  *search = 0;
  *found = 0;
  name[0] = 0;
  std::string folder;
  std::string wanted;
  SplitPattern(NativePathOfP(pattern), &folder, &wanted);
  Search s;
  s.folder = folder;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string n = entry->d_name;
      if (n == "." || n == "..") continue;
      if (::fnmatch(wanted.c_str(), n.c_str(), FNM_PERIOD) == 0) s.names.push_back(n);
    }
    ::closedir(dir);
  }
  if (s.names.empty()) return kNotFound;
  std::sort(s.names.begin(), s.names.end());
  if (!NextOfKind(&s, folders, name)) return kNoError;
  *found = 1;
  *search = gNextSearch++;
  Searches()[*search] = std::move(s);
  return kNoError;
}

bool FindNextFileP(int32_t search, TbxPString name, bool folders) {
  auto it = Searches().find(search);
  if (it == Searches().end()) return false;
  if (NextOfKind(&it->second, folders, name)) return true;
  Searches().erase(it);
  return false;
}

void FindCloseP(int32_t search) { Searches().erase(search); }

int16_t GetFileSizesP(TbxConstPString path, double* size) {
  *size = 0;
  struct stat st;
  if (StatOrNotFound(NativePathOfP(path), &st) != kNoError) return kNotFound;
  *size = double(uint64_t(st.st_size));
  return kNoError;
}

int16_t GetFileDatesP(TbxConstPString path, FileDateRec* created, FileDateRec* modified) {
  const std::string native = NativePathOfP(path);
  struct statx sx;
  if (::statx(AT_FDCWD, native.c_str(), 0, STATX_BTIME | STATX_MTIME | STATX_CTIME, &sx) != 0)
    return kNotFound;
  const bool birth = (sx.stx_mask & STATX_BTIME) != 0;
  ToRec(time_t(birth ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec), created);
  ToRec(time_t(sx.stx_mtime.tv_sec), modified);
  return kNoError;
}

int16_t SetFileDatesP(TbxConstPString path, const FileDateRec&, const FileDateRec& modified) {
  const int fd = ::open(NativePathOfP(path).c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return kNotFound;
  time_t seconds = 0;
  struct timespec times[2] = {};
  const bool valid = FromRec(modified, &seconds);
  times[0].tv_sec = times[1].tv_sec = seconds;
  const bool ok = valid && ::futimens(fd, times) == 0;
  ::close(fd);
  return ok ? kNoError : kBadParameter;
}

int16_t GetFileAttributesP(TbxConstPString path, bool* readOnly, bool* hidden) {
  *readOnly = false;
  *hidden = false;
  const std::string native = NativePathOfP(path);
  struct stat st;
  if (StatOrNotFound(native, &st) != kNoError) return kNotFound;
  *readOnly = (st.st_mode & S_IWUSR) == 0;
  const size_t slash = native.find_last_of('/', native.size() > 1 ? native.size() - 2 : 0);
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  *hidden = start < native.size() && native[start] == '.';
  return kNoError;
}

int16_t SetFileAttributeP(TbxConstPString path, int32_t attribute, bool on) {
  bool readOnly = false;
  bool hidden = false;
  if (GetFileAttributesP(path, &readOnly, &hidden) != kNoError) return kNotFound;
  if (attribute == kFileAttributeHidden) return hidden == on ? kNoError : kBadParameter;
  if (attribute != kFileAttributeReadOnly) return kBadParameter;
  if (readOnly == on) return kNoError;
  const std::string native = NativePathOfP(path);
  struct stat st;
  if (::stat(native.c_str(), &st) != 0) return kNotFound;
  const mode_t mode = on ? st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : st.st_mode | S_IWUSR;
  return ::chmod(native.c_str(), mode & 07777) == 0 ? kNoError : kNotFound;
}

int16_t SetFileReadOnly(TbxConstPString path, bool on) {
  return SetFileAttributeP(path, kFileAttributeReadOnly, on);
}

int16_t SetFileHidden(TbxConstPString path, bool on) {
  return SetFileAttributeP(path, kFileAttributeHidden, on);
}

int16_t CopyFileP(TbxConstPString source, TbxConstPString target, bool replace) {
  return CopyNative(NativePathOfP(source), NativePathOfP(target), replace);
}

int16_t MoveFileP(TbxConstPString source, TbxConstPString target) {
  const std::string from = NativePathOfP(source);
  const std::string to = NativePathOfP(target);
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return kNoError;
  if (errno != EXDEV) return kNotFound;
  if (CopyNative(from, to, false) != kNoError) return kNotFound;
  return ::unlink(from.c_str()) == 0 ? kNoError : kNotFound;
}

void FileTimeToDateRec(FileTime64 time, FileDateRec* rec) {
  ToRec(time_t(int64_t(time / kUnitsPerSecond) - kEpochDifference), rec);
}

FileTime64 DateRecToFileTime(const FileDateRec& rec) {
  time_t seconds = 0;
  if (!FromRec(rec, &seconds) || int64_t(seconds) + kEpochDifference < 0) return 0;
  return FileTime64(int64_t(seconds) + kEpochDifference) * kUnitsPerSecond;
}
