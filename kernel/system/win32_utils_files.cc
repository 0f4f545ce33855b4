#include "kernel/system/win32_utils_files.h"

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
#include <memory>
#include <string>
#include <vector>

#include "kernel/system/win32_utils_names.h"
#include "platform/file_beside.h"
#include "platform/file_system.h"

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

tbx::FileSystem& Files() { return tbx::CurrentFileSystem(); }

bool IsFolder(const std::string& path) {
  tbx::FileStat st;
  return Files().Stat(path, &st) == kNoErr && st.directory;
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

int16_t StatOrNotFound(const std::string& path, tbx::FileStat* st) {
  return Files().Stat(path, st) == kNoErr ? kNoError : kNotFound;
}

void ToRec(time_t seconds, FileDateRec* rec) {
  struct tm local{};
  if (!::localtime_r(&seconds, &local)) {
    *rec = FileDateRec{};
    return;
  }
  *rec =
      FileDateRec{int16_t(local.tm_year + 1900), int16_t(local.tm_mon + 1), int16_t(local.tm_mday),
                  int16_t(local.tm_hour),        int16_t(local.tm_min),     int16_t(local.tm_sec)};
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

// The bytes of from into the working file of to.
OSErr CopyBytes(tbx::File& from, tbx::FileBeside& to) {
  std::vector<uint8_t> buffer(65536);
  for (int64_t at = 0;;) {
    size_t moved = 0;
    if (OSErr err = from.ReadAt(at, buffer.data(), buffer.size(), &moved); err != kNoErr)
      return err;
    if (moved == 0) return kNoErr;
    if (OSErr err = to.WriteAt(at, buffer.data(), moved); err != kNoErr) return err;
    at += int64_t(moved);
  }
}

// Copies source to target through a new file beside target, which takes the
// source's permission bits before any byte is written to it.
int16_t CopyNative(const std::string& source, const std::string& target, bool replace) {
  std::unique_ptr<tbx::File> in;
  if (Files().Open(source, tbx::OpenMode::kRead, &in) != kNoErr) return kNotFound;
  tbx::FileStat st;
  tbx::FileStat existing;
  if (in->Stat(&st) != kNoErr || !st.regular ||
      (!replace && Files().Stat(target, &existing) != kFnfErr))
    return kNotFound;
  tbx::FileBeside out;
  OSErr err = out.CreateAt(target);
  if (err == kNoErr) err = Files().SetPermissions(out.workingPath(), st.permissions);
  if (err == kNoErr) err = CopyBytes(*in, out);
  // A target that appeared meanwhile is never replaced when not asked to.
  if (err == kNoErr) err = replace ? out.Commit() : out.CommitNew();
  return err == kNoErr ? kNoError : kNotFound;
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
        case EACCES:
        case EIO:
        case ENOTCONN:
        case ETIMEDOUT:
        case EHOSTUNREACH:
        case ENOMEDIUM: return kNotReady;
        default: return kDiskError;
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
  std::vector<std::string> names;
  if (Files().ListDirectory(folder, &names) == kNoErr) {
    for (const std::string& n : names)
      if (::fnmatch(wanted.c_str(), n.c_str(), FNM_PERIOD) == 0) s.names.push_back(n);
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
  tbx::FileStat st;
  if (StatOrNotFound(NativePathOfP(path), &st) != kNoError) return kNotFound;
  *size = double(uint64_t(st.size));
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
  tbx::FileStat st;
  if (StatOrNotFound(native, &st) != kNoError) return kNotFound;
  *readOnly = (st.permissions & S_IWUSR) == 0;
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
  tbx::FileStat st;
  if (StatOrNotFound(native, &st) != kNoError) return kNotFound;
  const uint32_t mode =
      on ? st.permissions & ~uint32_t(S_IWUSR | S_IWGRP | S_IWOTH) : st.permissions | S_IWUSR;
  return Files().SetPermissions(native, mode) == kNoErr ? kNoError : kNotFound;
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
  const OSErr err = Files().RenameNew(from, to);
  if (err == kNoErr) return kNoError;
  // Across file systems (kParamErr) a file is copied, then the source removed.
  if (err != kParamErr) return kNotFound;
  if (CopyNative(from, to, false) != kNoError) return kNotFound;
  return Files().Remove(from) == kNoErr ? kNoError : kNotFound;
}

void FileTimeToDateRec(FileTime64 time, FileDateRec* rec) {
  ToRec(time_t(int64_t(time / kUnitsPerSecond) - kEpochDifference), rec);
}

FileTime64 DateRecToFileTime(const FileDateRec& rec) {
  time_t seconds = 0;
  if (!FromRec(rec, &seconds) || int64_t(seconds) + kEpochDifference < 0) return 0;
  return FileTime64(int64_t(seconds) + kEpochDifference) * kUnitsPerSecond;
}
