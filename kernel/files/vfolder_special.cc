// The special folders of the user, from the XDG base and user directories.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/files/vfolder.h"
#include "kernel/files/vpath_native.h"

namespace {

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = EnvironmentValue("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr) {
    home = found->pw_dir;
  }
  return home;
}

// An XDG base folder: the variable when it holds an absolute path, else the
// home folder followed by the default.
std::string BaseFolder(const char* variable, const char* underHome) {
  std::string value = EnvironmentValue(variable);
  if (!value.empty() && value[0] == '/') return value;
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/" + underHome;
}

// XDG_DOCUMENTS_DIR of user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/..." or
// ="/absolute/...".  Empty when the file or the line is missing.
std::string DocumentsFromUserDirs(const std::string& home) {
  const std::string config = BaseFolder("XDG_CONFIG_HOME", ".config");
  if (config.empty()) return {};
  std::ifstream file(config + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=\"";
  while (std::getline(file, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    const size_t end = line.find('"', key.size());
    if (end == std::string::npos) return {};
    std::string value = line.substr(key.size(), end - key.size());
    if (value.compare(0, 5, "$HOME") == 0) {
      if (home.empty()) return {};
      value = home + value.substr(5);
    }
    return !value.empty() && value[0] == '/' ? value : std::string();
  }
  return {};
}

std::string SpecialFolderPath(int32_t kind) {
  const std::string home = HomeFolder();
  if (kind == kSpecialFolderDocuments) {
    if (home.empty()) return {};
    const std::string documents = DocumentsFromUserDirs(home);
    return documents.empty() ? home : documents;
  }
  if (kind == kSpecialFolderCommonStartup) {
    std::string dirs = EnvironmentValue("XDG_CONFIG_DIRS");
    std::string first = dirs.substr(0, dirs.find(':'));
    if (first.empty() || first[0] != '/') first = "/etc/xdg";
    return first + "/autostart";
  }
  return BaseFolder("XDG_CONFIG_HOME", ".config");
}

}  // namespace

int32_t VFolder_Win::SetSpecialFolder(int32_t kind) {
  owner_->SetPathUnitsFromNative(vpath::UnitsFromUtf8(SpecialFolderPath(kind)));
  return 0;
}
