#include "shell/app/special_folders.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "kernel/files/vfolder.h"
#include "kernel/values/vstring_kinds.h"
#include "maintenance/open/data_paths.h"
#include "platform/mac_roman.h"
#include "resources/pseudo/resource_access.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr size_t kRememberedPathMax = 1024;
constexpr int kStoredPathMax = 255;

TbxFileSpec structure_location;
TbxFileSpec data_location;
std::string remembered_preferences;

std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Item of 'STR#' 10135 as UTF-8, the default when the item is empty.
std::string FolderName(int16_t item, const char* deflt) {
  unsigned char text[256];
  GetIndString(text, kFolderNamesList, item);
  if (text[0] == 0) return deflt;
  return tbx::MacRomanToUtf8(text + 1, text[0]);
}

// parent (with '/') followed by name: the exact entry when it exists, else an
// entry of the same name without regard to case, else the exact name.
std::string Subfolder(const std::string& parent, const std::string& name) {
  const std::string exact = parent + name;
  if (IsDirectory(exact)) return WithSlash(exact);
  if (DIR* dir = ::opendir(parent.c_str())) {
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
      if (::strcasecmp(entry->d_name, name.c_str()) == 0 && IsDirectory(parent + entry->d_name)) {
        found = parent + entry->d_name;
        break;
      }
    }
    ::closedir(dir);
    if (!found.empty()) return WithSlash(found);
  }
  return WithSlash(exact);
}

// The folder when it exists; with create made when missing (its parent must
// exist).  "" when missing and not made.
std::string Existing(const std::string& path, bool create) {
  if (path.empty()) return {};
  if (IsDirectory(path)) return path;
  if (!create) return {};
  if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return {};
  return IsDirectory(path) ? path : std::string();
}

std::string Below(const std::string& parent, const std::string& name, bool create) {
  if (parent.empty() || name.empty()) return {};
  return Existing(Subfolder(parent, name), create);
}

// The folder of a file location: the location with the name "a" as a full
// path, that last character dropped.
std::string FolderOfLocation(const TbxFileSpec& location) {
  if (location.name[0] == 0) return {};
  TbxFileSpec probe = location;
  probe.name[0] = 1;
  probe.name[1] = 'a';
  std::string path;
  if (TbxFileSpecToPath(probe, &path) != kNoErr || path.empty()) return {};
  path.pop_back();
  return path;
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string PerUserBase() {
  const std::string config = EnvironmentValue("XDG_CONFIG_HOME");
  if (!config.empty() && config[0] == '/') return WithSlash(config);
  const std::string home = EnvironmentValue("HOME");
  return home.empty() ? std::string() : WithSlash(home) + ".config/";
}

std::string CommonBase() {
  const std::string dirs = EnvironmentValue("XDG_CONFIG_DIRS");
  std::string first = dirs.substr(0, dirs.find(':'));
  if (first.empty() || first[0] != '/') first = "/etc/xdg";
  return WithSlash(first);
}

std::string UserDataFolderPath(int16_t which, bool create) {
  const std::string base =
      Existing(which == kUserDataCommon ? CommonBase() : PerUserBase(), create);
  if (base.empty()) return {};
  return Below(base, FolderName(10, "Qz"), create);
}

bool Usable(const std::string& path, bool skipSubfolderTest) {
  if (path.empty() || !IsDirectory(path) || ::access(path.c_str(), W_OK) != 0) return false;
  if (skipSubfolderTest) return true;
  const std::string name = FolderName(16, "");
  return name.empty() || IsDirectory(Subfolder(path, name));
}

// The search of GetPreferencesFolder.  Full access is never granted to anyone
// else: a folder is used as the system made it.
std::string SearchPreferences(bool perUserFirst, bool create) {
  if (perUserFirst) {
    std::string path = UserDataFolderPath(kUserDataPerUser, false);
    if (Usable(path, true)) return path;
    path = UserDataFolderPath(kUserDataPerUser, true);
    if (Usable(path, true)) return path;
    return UserDataFolderPath(kUserDataCommon, true);
  }
  std::string path = UserDataFolderPath(kUserDataPerUser, false);
  if (Usable(path, false)) return path;
  path = UserDataFolderPath(kUserDataCommon, create);
  if (Usable(path, false)) return path;
  path = UserDataFolderPath(kUserDataCommon, true);
  if (Usable(path, false)) return path;
  return UserDataFolderPath(kUserDataPerUser, true);
}

std::string PreferencesPath(bool perUserFirst, bool create) {
  if (!remembered_preferences.empty()) return remembered_preferences;
  const std::string path = SearchPreferences(perUserFirst, create);
  if (!path.empty() && path.size() <= kRememberedPathMax) remembered_preferences = path;
  return path;
}

std::string ProgramFolderPath() { return WithSlash(tbx::ProgramFolder()); }

// UTF-16 units of a UTF-8 path (a malformed byte stands for itself), so that
// the folder object needs no text converter.
std::u16string UnitsOfUtf8(const std::string& utf8) {
  std::u16string units;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    bool ok = i + size_t(extra) < utf8.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(utf8[i + size_t(k)]);
      ok = (n & 0xC0) == 0x80;
      c = (c << 6) | (n & 0x3F);
    }
    if (!ok) {
      units.push_back(b);
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(c));
    }
    i += size_t(extra) + 1;
  }
  return units;
}

VFolder* FolderOf(const std::string& path) {
  if (path.empty()) return nullptr;
  const std::u16string units = UnitsOfUtf8(path);
  VText text;
  text.FromUniBlock(reinterpret_cast<const UniChar*>(units.data()), 0,
                    static_cast<int32_t>(units.size()));
  return new VFolder(text);
}

}  // namespace

void SetDatabaseLocations(const TbxFileSpec* structure, const TbxFileSpec* data) {
  structure_location = structure != nullptr ? *structure : TbxFileSpec{};
  data_location = data != nullptr ? *data : TbxFileSpec{};
}
const TbxFileSpec& StructureFileLocation() { return structure_location; }
const TbxFileSpec& DataFileLocation() { return data_location; }

std::string SpecialFolderPath(int16_t kind, bool create) {
  switch (kind) {
    case 0:
    case 1: return Existing(ProgramFolderPath(), create);
    case 2: return Existing(FolderOfLocation(data_location), create);
    case 3: return Existing(FolderOfLocation(structure_location), create);
    case 5: return PreferencesPath(false, create);
    case 6: return Below(SpecialFolderPath(0, create), FolderName(5, "Qz Extensions"), create);
    case 9: return Below(SpecialFolderPath(3, create), FolderName(2, "WinQzX"), create);
    case 10: return Below(SpecialFolderPath(3, create), FolderName(1, "MacQzX"), create);
    case 13: return Below(SpecialFolderPath(6, create), FolderName(12, "Components"), create);
    case 14: return Below(SpecialFolderPath(5, create), FolderName(11, "Network"), create);
    case 15: return Below(SpecialFolderPath(5, create), FolderName(14, ""), create);
    case 18:
    case 19: return Below(SpecialFolderPath(3, create), "Plugins", create);
    case 20: return Below(SpecialFolderPath(18, create), "Cache", create);
    case 21:
    case 22: return Below(SpecialFolderPath(0, create), "Plugins", create);
    case 23: return Below(SpecialFolderPath(21, create), "Cache", create);
    case 24: return Below(SpecialFolderPath(3, create), FolderName(15, ""), create);
    case 25: return Below(SpecialFolderPath(24, create), "Cache", create);
    case 26: return Below(SpecialFolderPath(1, create), FolderName(16, ""), create);
    case 27: return Below(SpecialFolderPath(5, create), FolderName(16, ""), create);
    default: return {};
  }
}

VFolder* GetSpecialFolder(int16_t kind, bool create) {
  return FolderOf(SpecialFolderPath(kind, create));
}

std::string UserDataFolderNativePath(int16_t which, bool create) {
  return UserDataFolderPath(which, create);
}

VFolder* GetUserDataFolder(int16_t which, bool create) {
  return FolderOf(UserDataFolderPath(which, create));
}

bool IsUsablePreferencesFolder(const std::string& folderPath, bool skipSubfolderTest) {
  return Usable(WithSlash(folderPath), skipSubfolderTest);
}

VFolder* GetPreferencesFolder(bool perUserFirst, bool create) {
  return FolderOf(PreferencesPath(perUserFirst, create));
}

void ForgetPreferencesFolder() { remembered_preferences.clear(); }

bool DataFilePathForStructure(std::string* out) {
  out->clear();
  const std::string structure_folder = FolderOfLocation(structure_location);
  const std::string data_folder = FolderOfLocation(data_location);
  if (data_folder.empty()) return false;
  std::string path;
  if (!structure_folder.empty() &&
      data_folder.compare(0, structure_folder.size(), structure_folder) == 0) {
    // Relative to the structure's folder, in the stored form's separators.
    path = "\\" + data_folder.substr(structure_folder.size());
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
  } else {
    path = data_folder;
  }
  path += tbx::MacRomanToUtf8(data_location.name + 1, data_location.name[0]);
  // Characters, not bytes: every UTF-8 byte but a continuation byte starts one.
  size_t characters = 0;
  for (const char c : path) characters += (uint8_t(c) & 0xC0) != 0x80 ? 1 : 0;
  if (characters > size_t(kStoredPathMax)) return false;
  *out = path;
  return true;
}

void RememberDataFilePath() {
  std::string wanted;
  if (DataFilePathForStructure(&wanted)) {
    std::string stored;
    if (ReadDataPathUtf8(&stored) != 0 || stored != wanted) {
      if (WriteDataPathUtf8(wanted) == 0) TbxFlushVolume(kTbxVolume);
    }
  }
  LastOSError = kNoErr;
}
