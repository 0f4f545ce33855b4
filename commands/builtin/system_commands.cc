#include "commands/builtin/system_commands.h"

#include <cstdlib>
#include <iterator>
#include <cstring>
#include <string>

#include "commands/builtin/command_frame.h"
#include "commands/builtin/command_frame_arrays.h"
#include "engine/datafile/data_file.h"
#include "kernel/system/vsystem.h"
#include "kernel/system/win32_utils_names.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/pstring_numbers.h"
#include "resources/runtime/string_lists.h"
#include "shell/app/special_folders.h"

namespace {

constexpr unsigned char kEmpty[1] = {0};

void SetNativeResult(CommandFrame* f, const std::string& path) {
  unsigned char out[256];
  CStringToNativePString(path.c_str(), out);
  CmdSetResultPString(f, out);
}

std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::string(v) : fallback;
}

std::string Home() { return EnvOr("HOME", "/"); }

std::string NativeOf(const unsigned char* p) { return PStringToNative(p); }

// The folder holding the folder of the program file.
std::string ProgramFilesFolder() {
  unsigned char module[256];
  GetModulePathP(module);
  std::string path = NativeOf(module);
  for (int i = 0; i < 2; ++i) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    path.resize(slash);
  }
  return WithSlash(path.empty() ? "/" : path);
}

std::string SystemFolder() {
  unsigned char system[256];
  GetWindowsFolderP(system);
  return WithSlash(NativeOf(system));
}

std::string ShellFolder(int32_t kind) {
  switch (kind) {
    case 0: return SystemFolder();
    case 1: return "/usr/share/fonts/";
    case 2: {
      const std::string dirs = EnvOr("XDG_CONFIG_DIRS", "/etc/xdg");
      return WithSlash(dirs.substr(0, dirs.find(':')));
    }
    case 3: return WithSlash(EnvOr("XDG_CONFIG_HOME", Home() + "/.config"));
    case 12: return SystemFolder() + "system\\";
    case 13: return SystemFolder() + "system32\\";
    case 15: return WithSlash(EnvOr("XDG_DESKTOP_DIR", Home() + "/Desktop"));
    case 16: return ProgramFilesFolder();
    default: return {};
  }
}

// The path of segment n (1-based) of the open data file; empty outside.
void SegmentPath(int32_t n, unsigned char out[256]) {
  out[0] = 0;
  if (n < 1 || size_t(n) > gDataFile.segments.size()) return;
  if (FileSpecToPStrPath(out, gDataFile.segments[size_t(n - 1)].fileSpec) != 0) out[0] = 0;
}

}  // namespace

void CmdMachineText(CommandFrame* f, int16_t which) {
  static void (*const kTexts[])(TbxPString) = {GetComputerNameP, GetUserNameP, GetTempFolderP,
                                               GetModulePathP};
  unsigned char out[256] = {0};
  if (which >= 0 && which < int16_t(std::size(kTexts))) kTexts[which](out);
  CmdSetResultPString(f, out);
}

void CmdSystemFolder(CommandFrame* f, int16_t) {
  int32_t kind = 0;
  CmdGetOptionalParamLong(f, 1, &kind);
  std::string path;
  switch (kind) {
    case 0: path = SpecialFolderPath(5, false); break;
    case 1: path = SpecialFolderPath(27, true); break;
    case 2: path = SpecialFolderPath(24, true); break;
    case 4:
    case 5: path = SpecialFolderPath(3, false); break;
    default: break;
  }
  SetNativeResult(f, path);
  CmdSetOK(!path.empty());
}

void CmdShellFolder(CommandFrame* f, int16_t) {
  int32_t kind = 0;
  CmdGetOptionalParamLong(f, 1, &kind);
  SetNativeResult(f, ShellFolder(kind));
}

void CmdStructurePath(CommandFrame* f, int16_t) {
  unsigned char out[256] = {0};
  const TbxFileSpec& structure = gDatabaseFiles.structureSpec;
  if (structure.name[0] == 0 || FileSpecToPStrPath(out, structure) != 0) out[0] = 0;
  CmdSetResultPString(f, out);
}

void CmdSegmentPath(CommandFrame* f, int16_t) {
  int32_t n = 1;
  CmdGetOptionalParamLong(f, 1, &n);
  unsigned char out[256];
  SegmentPath(n, out);
  CmdSetResultPString(f, out);
}

void CmdVersionCode(CommandFrame* f, int16_t) {
  const bool whole = CmdIsNameMarker(f, 1);
  unsigned char out[256];
  LongToHexPString(whole ? kApplicationVersionCode : (kApplicationVersionCode & 0xFFFFu), out,
                   true);
  // Without the "0x" the padded form is four digits of the low half, or all
  // eight.
  if (out[0] >= 2 && out[1] == '0' && out[2] == 'x') {
    std::memmove(out + 1, out + 3, size_t(out[0] - 2));
    out[0] = uint8_t(out[0] - 2);
  }
  CmdSetResultPString(f, out);
}

void CmdAnswerSeven(CommandFrame* f, int16_t) { CmdSetResultLong(f, 7); }

void CmdSegmentPaths(CommandFrame* f, int16_t) {
  const int32_t count = int32_t(gDataFile.segments.size());
  if (!CmdPrepareTextArrayParam(f, 1, count)) return;
  for (int32_t i = 1; i <= count; ++i) {
    unsigned char path[256];
    SegmentPath(i, path);
    CmdSetTextArrayElement(i, path);
  }
  CmdStoreArrayParam(f, 1);
}

void CmdNoOkEmpty(CommandFrame* f, int16_t) {
  CmdSetOK(false);
  CmdSetResultPString(f, kEmpty);
}

void CmdAppendProcessTexts(CommandFrame* f, int16_t) {
  LanguageTaskState* task = CurrentLanguageTask();
  for (int16_t n = 1; n <= 2; ++n) {
    std::string text;
    if (const TbxHandle h = CmdGetParamTextHandle(f, n)) {
      text.assign(static_cast<const char*>(TbxHandleDeref(h)), size_t(TbxHandleGetSize(h)));
      TbxHandleDispose(h);
    } else {
      unsigned char s[256];
      CmdGetParamPString(f, n, s);
      text.assign(reinterpret_cast<const char*>(s + 1), s[0]);
    }
    task->textLists[n - 1].push_back(std::move(text));
  }
}

namespace {

constexpr int16_t kQueryUnknownSelector = -5551;
constexpr uint32_t kQuerySystemVersion = 0x73797376;  // 'sysv'

// The system's answer to a query: 0 and the response, or the error code.
int16_t SystemQuery(uint32_t selector, int32_t* response) {
  if (selector == kQuerySystemVersion) {
    *response = GetToolboxSystemVersion();
    return 0;
  }
  *response = 0;
  return kQueryUnknownSelector;
}

}  // namespace

void CmdSystemQuery(CommandFrame* f, int16_t) {
  unsigned char text[256];
  CmdGetParamPString(f, 1, text);
  if (text[0] < 4) {
    CmdSetResultLong(f, -1);
    return;
  }
  const uint32_t selector = uint32_t(text[1]) << 24 | uint32_t(text[2]) << 16 |
                            uint32_t(text[3]) << 8 | uint32_t(text[4]);
  int32_t response = 0;
  const int16_t code = SystemQuery(selector, &response);
  CmdSetVarParamLong(f, 2, response);
  CmdSetResultLong(f, code);
}
