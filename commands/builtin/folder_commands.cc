#include "commands/builtin/folder_commands.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/blob/blob_params.h"
#include "commands/builtin/command_frame.h"
#include "commands/builtin/command_frame_arrays.h"
#include "commands/builtin/default_folder.h"
#include "kernel/system/win32_utils_files.h"
#include "kernel/system/win32_utils_names.h"
#include "kernel/system/win32_utils_shell.h"
#include "language/documents/file_types.h"
#include "language/interpreter/error_reports.h"
#include "language/runtime/language_errors.h"
#include "language/values/value_cell.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

// The messages of the error text list.
constexpr int16_t kDocumentMessage = 75, kFolderCreateMessage = 103, kFolderMessage = 104,
                  kMoveMessage = 109, kCopyMessage = 110;
constexpr OSErr kNotFound = -43, kVolumeNotReady = -60;
// The one volume of the path mapping.
constexpr char kVolumeName[] = "C:";

// Parameter n's text as a native path, resolved for the scope.
std::string NativeParam(const CommandFrame* f, int16_t n) {
  unsigned char text[256] = {};
  CmdGetParamPString(f, n, text);
  return ResolveCommandPath(f, PStringToNative(text));
}

// A native path as the toolbox text the file utilities take.
struct ToolboxPath {
  explicit ToolboxPath(const std::string& native) { CStringToNativePString(native.c_str(), text); }
  unsigned char text[256] = {};
};

void PString(const std::string& s, unsigned char out[256]) {
  out[0] = uint8_t(std::min<size_t>(s.size(), 255));
  std::memcpy(out + 1, s.data(), out[0]);
}

// A failure: its code kept, its message shown with the path.
void Fail(int16_t message, OSErr code, const std::string& path) {
  ReportErrorText(message, code, path);
  LastOSError = code;
}

CmdDateTime DateTimeOf(const FileDateRec& d) {
  CmdDateTime out;
  out.year = d.year;
  out.month = d.month;
  out.day = d.day;
  out.hour = d.hour;
  out.minute = d.minute;
  out.second = d.second;
  return out;
}

// A file reference parameter: a time value (type 11) whose low half is the
// reference number; 0 for anything else.
int16_t FileReferenceParam(const CommandFrame* f, int16_t n) {
  const ValueCell* cell = CmdValueParam(f, n);
  if (cell == nullptr || cell->type != kValTime) return 0;
  return int16_t(CellLong(*cell) & 0xFFFF);
}

bool IsFileReferenceParam(const CommandFrame* f, int16_t n) {
  const ValueCell* cell = CmdValueParam(f, n);
  return cell != nullptr && cell->type == kValTime;
}

// "\\server\share\" (a final backslash aside: two leading backslashes and
// one more between the server and the share).
bool IsShareRoot(const unsigned char* path) {
  std::string text(reinterpret_cast<const char*>(path + 1), path[0]);
  if (text.size() < 6 || text.compare(0, 2, "\\\\") != 0) return false;
  if (text.back() == '\\') text.pop_back();
  return std::count(text.begin(), text.end(), '\\') == 3;
}

}  // namespace

void CmdVolumeList(CommandFrame* f, int16_t) {
  unsigned char root[256];
  PString(std::string(kVolumeName) + "\\", root);
  const bool available = IsDriveAvailable(root);
  if (!CmdPrepareTextArrayParam(f, 1, 0)) return;
  if (available) {
    unsigned char name[256];
    PString(kVolumeName, name);
    CmdAppendTextArrayElement(name);
  }
  CmdStoreArrayParam(f, 1);
}

void CmdVolumeSpace(CommandFrame* f, int16_t) {
  CommandOk ok;
  const std::string path = NativeParam(f, 1);
  double total = 0, free = 0;
  const int16_t err = GetDiskFreeSpaceP(ToolboxPath(path).text, &total, &free);
  if (err == kVolumeNotReady) {
    for (int16_t n = 2; n <= 4; ++n) CmdSetVarParamReal(f, n, -1);
    return;
  }
  if (err != 0) {
    Fail(kFolderMessage, err, path);
    return;
  }
  CmdSetVarParamReal(f, 2, total);
  CmdSetVarParamReal(f, 3, total - free);
  CmdSetVarParamReal(f, 4, free);
  ok.Done();
}

void CmdFolderList(CommandFrame* f, int16_t folders) {
  CommandOk ok;
  std::string path = NativeParam(f, 1);
  if (path.empty() || path.back() != '/') path += '/';
  const ToolboxPath pattern(path + "*");
  unsigned char name[256] = {};
  int32_t search = 0;
  int16_t found = 0;
  std::error_code failed;
  if (!std::filesystem::is_directory(path, failed)) {
    // Whatever the system's reason, the folder is not there to list.
    Fail(kFolderMessage, kNotFound, path);
    return;
  }
  // An empty folder matches nothing: its listing is empty.
  if (FindFirstFileP(pattern.text, name, folders != 0, &search, &found) != 0) found = 0;
  std::vector<std::vector<unsigned char>> names;
  for (bool more = found != 0; more; more = FindNextFileP(search, name, folders != 0)) {
    const std::string entry(reinterpret_cast<const char*>(name + 1), name[0]);
    if (entry != "." && entry != "..") names.emplace_back(name, name + 256);
  }
  if (!CmdPrepareTextArrayParam(f, 2, 0)) return;
  for (const auto& entry : names) CmdAppendTextArrayElement(entry.data());
  CmdStoreArrayParam(f, 2);
  ok.Done();
}

void CmdCreateFolder(CommandFrame* f, int16_t) {
  CommandOk ok;
  const std::string path = NativeParam(f, 1);
  if (path.empty() || ::mkdir(path.c_str(), 0777) != 0) {
    Fail(kFolderCreateMessage, errno == EEXIST ? OSErr(-48) : kNotFound, path);
    return;
  }
  ok.Done();
}

void CmdTestPath(CommandFrame* f, int16_t) {
  unsigned char text[256] = {};
  CmdGetParamPString(f, 1, text);
  int32_t result = kNotFound;
  // This system has no network shares: a share's root is not there.
  if (!IsShareRoot(text)) {
    struct stat info{};
    const std::string path = ResolveCommandPath(f, PStringToNative(text));
    if (!path.empty() && ::stat(path.c_str(), &info) == 0) result = S_ISDIR(info.st_mode) ? 0 : 1;
  }
  LastOSError = 0;
  CmdSetResultLong(f, result);
}

void CmdGetDocumentProperties(CommandFrame* f, int16_t) {
  CommandOk ok;
  const std::string path = NativeParam(f, 1);
  const ToolboxPath p(path);
  bool locked = false, hidden = false;
  FileDateRec created{}, modified{};
  int16_t err = GetFileAttributesP(p.text, &locked, &hidden);
  if (err == 0) err = GetFileDatesP(p.text, &created, &modified);
  if (err != 0) {
    Fail(kDocumentMessage, err, path);
    return;
  }
  CmdSetVarParamBoolean(f, 2, locked);
  CmdSetVarParamBoolean(f, 3, hidden);
  CmdSetVarParamDate(f, 4, DateTimeOf(created));
  CmdSetVarParamTime(f, 5, DateTimeOf(created));
  CmdSetVarParamDate(f, 6, DateTimeOf(modified));
  CmdSetVarParamTime(f, 7, DateTimeOf(modified));
  ok.Done();
}

namespace {

// The dates 478 gives: the present ones with what the parameters change.
void TakeDate(const CommandFrame* f, int16_t dateParam, FileDateRec* rec) {
  CmdDateTime given;
  given.year = rec->year;
  given.month = rec->month;
  given.day = rec->day;
  given.hour = rec->hour;
  given.minute = rec->minute;
  given.second = rec->second;
  CmdGetOptionalParamDate(f, dateParam, &given);
  CmdGetOptionalParamTime(f, int16_t(dateParam + 1), &given);
  *rec = FileDateRec{given.year, given.month, given.day, given.hour, given.minute, given.second};
}

}  // namespace

void CmdSetDocumentProperties(CommandFrame* f, int16_t) {
  CommandOk ok;
  const std::string path = NativeParam(f, 1);
  const ToolboxPath p(path);
  bool wasLocked = false, hidden = false;
  int16_t err = GetFileAttributesP(p.text, &wasLocked, &hidden);
  if (err == 0) err = SetFileReadOnly(p.text, false);
  if (err == 0 && f->count >= 3) {
    const ValueCell* invisible = CmdValueParam(f, 3);
    err = SetFileHidden(p.text, invisible->type == kValBoolean && CellBoolean(*invisible) != 0);
  }
  if (err == 0 && f->count >= 7) {
    FileDateRec created{}, modified{};
    err = GetFileDatesP(p.text, &created, &modified);
    TakeDate(f, 4, &created);
    TakeDate(f, 6, &modified);
    if (err == 0) err = SetFileDatesP(p.text, created, modified);
  }
  if (err == 0 && f->count >= 2) {
    const ValueCell* locked = CmdValueParam(f, 2);
    err = SetFileReadOnly(p.text, locked->type == kValBoolean && CellBoolean(*locked) != 0);
    if (err == 0) {
      ok.Done();
      return;
    }
  }
  if (err == 0) {
    // No new locked state was asked for: the document keeps its own.
    err = SetFileReadOnly(p.text, wasLocked);
    if (err == 0) ok.Done();
  } else {
    // A step failed: the document is locked again as it was.
    SetFileReadOnly(p.text, wasLocked);
  }
  if (err != 0) Fail(kDocumentMessage, err, path);
}

void CmdDocumentSize(CommandFrame* f, int16_t) {
  CommandOk ok;
  double size = 0;
  int16_t err = 0;
  std::string path;
  if (IsFileReferenceParam(f, 1)) {
    int64_t length = 0;
    err = TbxFileGetLength(FileReferenceParam(f, 1), &length);
    size = double(length);
  } else {
    path = NativeParam(f, 1);
    err = GetFileSizesP(ToolboxPath(path).text, &size);
  }
  if (err != 0) {
    Fail(kDocumentMessage, err, path);
    CmdSetResultNumber(f, 0);
    return;
  }
  CmdSetResultNumber(f, size);
  ok.Done();
}

void CmdSetDocumentSize(CommandFrame* f, int16_t) {
  CommandOk ok;
  const OSErr err = TbxFileSetLength(FileReferenceParam(f, 1), int64_t(CmdGetParamReal(f, 2)));
  LastOSError = err;
  if (err != 0) {
    RuntimeErrorCode = err;
    return;
  }
  ok.Done();
}

void CmdGetDocumentPosition(CommandFrame* f, int16_t) {
  int64_t position = 0;
  const OSErr err = TbxFileGetPos(FileReferenceParam(f, 1), &position);
  CmdSetResultNumber(f, err == 0 ? double(position) : -1);
}

void CmdSetDocumentPosition(CommandFrame* f, int16_t) {
  const int16_t ref = FileReferenceParam(f, 1);
  int64_t offset = int64_t(CmdGetParamReal(f, 2));
  int32_t mode = kTbxFromStart;
  CmdGetOptionalParamLong(f, 3, &mode);
  int64_t base = 0;
  switch (mode) {
    case kTbxFromStart: break;
    case kTbxFromEnd: LastOSError = TbxFileGetLength(ref, &base); break;
    case kTbxFromMark: LastOSError = TbxFileGetPos(ref, &base); break;
    default: return;
  }
  // Never before the document's start.
  if (base + offset < 0) offset = -base;
  LastOSError = TbxFileSetPos(ref, int16_t(mode), offset);
}

namespace {

// The extension of a name: after its last "." in the last component, its
// last four characters, upper-cased; empty without a ".".
std::string ExtensionOf(const unsigned char* name) {
  const std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
  const size_t stop = text.find_last_of(".\\/");
  if (stop == std::string::npos || text[stop] != '.') return "";
  std::string ext = text.substr(stop + 1);
  if (ext.size() > 4) ext = ext.substr(ext.size() - 4);
  for (char& c : ext)
    if (uint8_t(c) >= 0x61 && uint8_t(c) <= 0x7F) c = char(c - 0x20);
  return ext;
}

// The table's type of a three-character extension, 0 when none.
OSType TypeOfExtension(const std::string& ext) {
  if (ext.size() < 3) return 0;
  const uint8_t* table = GetFileTypeTable();
  const int32_t count = FileTypeRecordCount();
  for (int32_t i = 0; table != nullptr && i < count; ++i) {
    const uint8_t* record = table + i * kFileTypeRecordSize;
    OSType type = 0;
    std::memcpy(&type, record, sizeof type);
    if (type == 0) break;
    bool same = true;
    for (int k = 0; k < 3; ++k)
      same = same && std::toupper(record[kFileTypeExtension + k]) == uint8_t(ext[size_t(k)]);
    if (same) return type;
  }
  return 0;
}

std::string TypeText(OSType type) {
  std::string out(4, ' ');
  for (int k = 0; k < 4; ++k) out[size_t(k)] = char((type >> (24 - 8 * k)) & 0xFF);
  return out;
}

}  // namespace

void CmdDocumentType(CommandFrame* f, int16_t) {
  unsigned char name[256] = {};
  CmdGetParamPString(f, 1, name);
  const std::string ext = ExtensionOf(name);
  const OSType type = TypeOfExtension(ext);
  unsigned char out[256];
  PString(type != 0 ? TypeText(type) : ext, out);
  CmdSetResultPString(f, out);
}

void CmdDocumentCreator(CommandFrame* f, int16_t) {
  static const unsigned char kEmpty[1] = {0};
  CmdSetResultPString(f, kEmpty);
}

void CmdSetDocumentType(CommandFrame* f, int16_t) {
  CommandOk ok;
  unsigned char given[256] = {};
  CmdGetParamPString(f, 1, given);
  const std::string path = ResolveCommandPath(f, PStringToNative(given));
  unsigned char typeText[256] = {};
  CmdGetParamPString(f, 2, typeText);
  std::string type(reinterpret_cast<const char*>(typeText + 1), typeText[0]);
  type.resize(4, ' ');
  OSType code = 0;
  for (char c : type.substr(0, 4)) code = OSType(code << 8 | uint8_t(c));
  char ext[4] = {};
  char description[33] = {};
  std::string extension =
      FindFileType(code, ext, description) ? std::string(ext, 3) : type.substr(0, 3);
  while (!extension.empty() && extension.back() == ' ') extension.pop_back();
  // The present extension goes: a "." among the name's last four characters.
  std::string renamed = path;
  const size_t dot = renamed.rfind('.');
  const size_t slash = renamed.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
      renamed.size() - dot <= 4)
    renamed.erase(dot);
  unsigned char extText[256];
  PString(extension, extText);
  if (!extension.empty()) renamed += "." + PStringToNative(extText);
  if (renamed.size() > 255) renamed.resize(255);
  std::error_code failed;
  if (renamed != path) std::filesystem::rename(path, renamed, failed);
  if (failed) {
    Fail(kDocumentMessage, kNotFound, path);
    return;
  }
  ok.Done();
}

void CmdSetDocumentCreator(CommandFrame*, int16_t) {}

void CmdMoveDocument(CommandFrame* f, int16_t) {
  CommandOk ok;
  const std::string source = NativeParam(f, 1);
  const std::string target = NativeParam(f, 2);
  const int16_t err = MoveFileP(ToolboxPath(source).text, ToolboxPath(target).text);
  if (err != 0) {
    Fail(kMoveMessage, err, source);
    return;
  }
  ok.Done();
}

void CmdCopyDocument(CommandFrame* f, int16_t) {
  CommandOk ok;
  const std::string source = NativeParam(f, 1);
  const std::string target = NativeParam(f, 2);
  const bool replace = f->count >= 3 && CmdIsNameMarker(f, 3);
  const int16_t err = CopyFileP(ToolboxPath(source).text, ToolboxPath(target).text, replace);
  if (err != 0) {
    Fail(kCopyMessage, err, source);
    return;
  }
  ok.Done();
}

void CmdShowOnDisk(CommandFrame* f, int16_t) {
  CommandOk ok;
  const std::string path = NativeParam(f, 1);
  const bool openFolder = f->count >= 2 && CmdIsNameMarker(f, 2);
  std::error_code failed;
  const auto status = std::filesystem::status(path, failed);
  if (failed || !std::filesystem::exists(status)) return;  // nothing to show: no error
  // The desktop's opener gets the folder to show as one argument.
  const bool isFolder = std::filesystem::is_directory(status);
  const std::string shown =
      isFolder && openFolder ? path : std::filesystem::path(path).parent_path().string();
  OpenDocumentOrURL(shown.empty() ? "/" : shown.c_str());
  ok.Done();
}
