#include "shell/dialogs/help.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "kernel/system/win32_utils_shell.h"
#include "language/forms/form_list.h"
#include "maintenance/open/database_files.h"
#include "platform/mac_roman.h"
#include "platform/shell_open.h"
#include "platform/tbx_memory.h"
#include "processes/process_globals.h"
#include "processes/process_table.h"
#include "resources/runtime/settings_store.h"
#include "resources/runtime/string_lists.h"
#include "shell/app/special_folders.h"

namespace {

constexpr int16_t kLocationKinds[kHelpLocations] = {0, 3, 9, 11, 7};
constexpr const char* kExtensions[5] = {"", ".hlp", ".htm", "", ".chm"};
constexpr int16_t kHelpEventCode = 16;
constexpr int16_t kMenuKindName = 2, kMenuKindApp = 3, kMenuKindNamed = 5, kMenuKindPath = 7;
constexpr int32_t kMenuNameWord = 3, kMenuPathWord = 11;
constexpr const char* kChmViewerSetting = "HelpViewerChm";
constexpr const char* kChmViewerDefault = "xchm";

TbxHandle gMenuTable;

std::string Text(TbxConstPString p) { return p ? tbx::MacRomanToUtf8(p + 1, p[0]) : std::string(); }

// The name cut before an extension: a '.' within its last four characters.
std::string WithoutExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && name.size() - dot <= 4) return name.substr(0, dot);
  return name;
}

std::string Canonical(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
  return ec ? std::string() : p.string();
}

// Whether path lies directly in one of the help folders.
bool InHelpFolder(const std::string& path) {
  const std::string file = Canonical(path);
  if (file.empty()) return false;
  const std::string parent = std::filesystem::path(file).parent_path().string();
  for (int16_t kind : kLocationKinds) {
    const std::string folder = SpecialFolderPath(kind, false);
    if (!folder.empty() && Canonical(folder) == parent) return true;
  }
  return false;
}

bool HasExtension(const std::string& path, int16_t format) {
  if (format < 1 || format > 4 || format == kHelpFormatNone) return false;
  const std::string ext = kExtensions[format];
  return path.size() > ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0;
}

std::string ChmViewer() {
  std::string viewer;
  if (SettingsGet(kChmViewerSetting, &viewer) != 0 || viewer.empty()) viewer = kChmViewerDefault;
  return viewer;
}

// A path stored in Windows form ("C:\\Help\\x.chm") read as a native one.
std::string NativeOfStored(std::string path) {
  if (path.size() >= 2 && path[1] == ':') path.erase(0, 2);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Hands the found file over in its format.
void OpenFound(const std::string& path, int16_t format, int32_t topic) {
  if (format == kHelpFormatHlp) return;  // no viewer on this system
  if (format == kHelpFormatHtm) {
    TbxShellOpen({GetBrowserCommand(), topic ? HelpFileUrl(path, topic) : path}, kTbxShowNormal);
    return;
  }
  if (topic) TbxShellOpen({ChmViewer(), "-mapid", std::to_string(topic), path}, kTbxShowNormal);
  else TbxShellOpen({ChmViewer(), path}, kTbxShowNormal);
}

// The design process of the engine has no counterpart in this program:
// every process is the application's.
bool InApplicationProcess() { return GetCurrentProcessNum() > 0; }

void HelpName(int16_t item, unsigned char out[256]) { GetIndString(out, kHelpFilesList, item); }

// The structure's help: its file's name without the extension.
void StructureHelpName(unsigned char out[256]) {
  const unsigned char* name = gDatabaseFiles.structureSpec.name;
  std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
  text = WithoutExtension(text);
  out[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(out + 1, text.data(), out[0]);
}

}  // namespace

std::string HelpFilePath(TbxConstPString name, int16_t location) {
  if (location < 1 || location > kHelpLocations) return std::string();
  const std::string folder = SpecialFolderPath(kLocationKinds[location - 1], false);
  if (folder.empty()) return std::string();
  std::string path = folder + WithoutExtension(Text(name));
  if (path.size() > 255) path.resize(255);
  return path;
}

std::string HelpFileUrl(const std::string& path, int32_t topic) {
  std::string slashed = path;
  for (char& c : slashed)
    if (c == '\\') c = '/';
  // A leading '/' of a native path is the address's third slash.
  if (!slashed.empty() && slashed[0] == '/') slashed.erase(0, 1);
  std::string escaped = slashed;
  std::string latin;
  if (tbx::Utf8ToMacRoman(slashed, &latin)) {
    TbxHandle text = TbxHandleNew(int32_t(latin.size()));
    if (text) {
      std::memcpy(TbxHandleDeref(text), latin.data(), latin.size());
      if (TbxHandle url = EncodeURLHandle(text, false)) {
        escaped.assign(static_cast<const char*>(TbxHandleDeref(url)),
                       size_t(TbxHandleGetSize(url)));
        TbxHandleDispose(url);
      }
      TbxHandleDispose(text);
    }
  }
  return "file:///" + escaped + (topic ? "#" + std::to_string(topic) : std::string());
}

bool OpenHelp(TbxConstPString name, int16_t* location, int16_t* format, int32_t topic,
              bool checkOnly) {
  const int16_t firstFormat = *format ? *format : 1, lastFormat = *format ? *format : 4;
  const int16_t firstPlace = *location ? *location : 1;
  const int16_t lastPlace = *location ? *location : kHelpLocations;
  for (int16_t f = firstFormat; f <= lastFormat; ++f) {
    if (f == kHelpFormatNone || f < 1 || f > 4) continue;
    for (int16_t l = firstPlace; l <= lastPlace; ++l) {
      const std::string base = HelpFilePath(name, l);
      if (base.empty()) continue;
      const std::string path = base + kExtensions[f];
      if (!FileExists(path)) continue;
      if (*format == 0) *format = f;
      if (*location == 0) *location = l;
      if (!checkOnly) OpenFound(path, f, topic);
      return true;
    }
  }
  return false;
}

bool OpenHelpFile(const std::string& path, int16_t format) {
  if (!HasExtension(path, format) || !InHelpFolder(path) || !FileExists(path)) return false;
  OpenFound(Canonical(path), format, 0);
  return true;
}

bool HelpForContext(int16_t eventCode, int16_t kind, const uint8_t* formEntry) {
  if (eventCode != kHelpEventCode) return false;
  unsigned char name[256] = {};
  int16_t location = 1, format = 0;
  int32_t topic = 0;
  if (kind == 2) {
    HelpName(InApplicationProcess() ? kAppHelpItem : kDesignHelpItem, name);
  } else if (kind == 3) {
    StructureHelpName(name);
    location = 0;  // the structure's help keeps no location of its own
  } else {
    if (InApplicationProcess()) {
      StructureHelpName(name);
      location = 0;
    } else {
      HelpName(kDesignHelpItem, name);
    }
    if (formEntry) topic = FormHelpValue(formEntry);
  }
  return OpenHelp(name, &location, &format, topic, false);
}

void SetHelpMenuTable(TbxHandle table) { gMenuTable = table; }

bool HelpMenuCommand(int32_t command) {
  const int16_t menu = int16_t(command >> 16), item = int16_t(command & 0xFFFF);
  if (menu != kHelpMenuId && menu != -kHelpMenuId) return false;
  if (!gMenuTable || item < 1) return false;
  const int32_t size = TbxHandleGetSize(gMenuTable);
  const int32_t recordBytes = kHelpMenuRecordWords * 4;
  if (int64_t(item) * recordBytes > size) return false;
  std::vector<uint8_t> record(static_cast<size_t>(recordBytes));
  std::memcpy(
      record.data(),
      static_cast<const uint8_t*>(TbxHandleDeref(gMenuTable)) + int64_t(item - 1) * recordBytes,
      record.size());
  int32_t words[3];
  std::memcpy(words, record.data(), sizeof words);
  const int32_t kindWord = words[0];
  int16_t format = int16_t(words[1]), location = int16_t(words[2]);
  const unsigned char* nameAt = record.data() + kMenuNameWord * 4;
  // The name runs at most to the path's words.
  unsigned char name[256] = {};
  name[0] = std::min<uint8_t>(nameAt[0], uint8_t((kMenuPathWord - kMenuNameWord) * 4 - 1));
  std::memcpy(name + 1, nameAt + 1, name[0]);
  switch (kindWord) {
    case kMenuKindName:
    case kMenuKindNamed: return OpenHelp(name, &location, &format, 0, false);
    case kMenuKindApp: {
      unsigned char app[256];
      HelpName(kAppHelpItem, app);
      int16_t l = 1, f = 0;
      OpenHelp(app, &l, &f, 0, false);
      return false;
    }
    case kMenuKindPath: {
      const unsigned char* pathAt = record.data() + kMenuPathWord * 4;
      const size_t room = record.size() - size_t(kMenuPathWord) * 4 - 1;
      const size_t n = std::min<size_t>(pathAt[0], room);
      return OpenHelpFile(NativeOfStored(tbx::MacRomanToUtf8(pathAt + 1, n)), format);
    }
    default: return false;
  }
}
