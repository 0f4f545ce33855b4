// The settings file: read whole, changed in memory, written beside and renamed.
#include "resources/runtime/settings_store.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "kernel/system/shared_memory.h"
#include "platform/tbx_types.h"

namespace fs = std::filesystem;

namespace {

std::string gFolder;  // empty: the default place

fs::path Folder() {
  if (!gFolder.empty()) return gFolder;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    return fs::path(xdg) / "QzTools";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : ".") / ".config" / "QzTools";
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// A missing file is an empty store; lines without '=' are passed over.
bool Load(Entries* out) {
  std::error_code ec;
  fs::path file = Folder() / "settings";
  if (!fs::exists(file, ec)) return !ec;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    out->emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return !in.bad();
}

bool Save(const Entries& entries) {
  std::error_code ec;
  fs::path folder = Folder();
  fs::create_directories(folder, ec);
  if (ec) return false;
  fs::path temp = folder / "settings.new";
  {
    std::ofstream outFile(temp, std::ios::binary | std::ios::trunc);
    for (const auto& [key, value] : entries) outFile << key << '=' << value << '\n';
    outFile.flush();
    if (!outFile) {
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, folder / "settings", ec);
  if (ec) fs::remove(temp, ec);
  return !ec;
}

bool Storable(const std::string& key, const std::string& value) {
  return !key.empty() && key.find_first_of("=\n\r") == std::string::npos &&
         value.find_first_of("\n\r") == std::string::npos;
}

}  // namespace

void SettingsStoreSetFolder(const std::string& folder) { gFolder = folder; }

int16_t SettingsGet(const std::string& key, std::string* value) {
  Entries entries;
  if (!Load(&entries)) return kIOErr;
  for (const auto& [k, v] : entries) {
    if (k == key) {
      *value = v;
      return 0;
    }
  }
  return kFnfErr;
}

int16_t SettingsSet(const std::string& key, const std::string& value) {
  if (!Storable(key, value)) return kParamErr;
  Entries entries;
  if (!Load(&entries)) return kIOErr;
  bool found = false;
  for (auto& [k, v] : entries) {
    if (k == key) {
      v = value;
      found = true;
    }
  }
  if (!found) entries.emplace_back(key, value);
  return Save(entries) ? 0 : kIOErr;
}

std::vector<std::string> SettingsSubkeys(const std::string& prefix) {
  std::vector<std::string> names;
  Entries entries;
  if (!Load(&entries)) return names;
  std::string head = prefix + "/";
  for (const auto& [k, v] : entries) {
    if (k.compare(0, head.size(), head) != 0) continue;
    size_t slash = k.find('/', head.size());
    if (slash == std::string::npos) continue;  // a value of prefix itself
    std::string name = k.substr(head.size(), slash - head.size());
    bool seen = false;
    for (const auto& n : names) seen = seen || n == name;
    if (!seen) names.push_back(name);
  }
  return names;
}

int16_t SettingsDelete(const std::string& key) {
  Entries entries;
  if (!Load(&entries)) return kIOErr;
  const size_t before = entries.size();
  std::erase_if(entries, [&](const auto& entry) { return entry.first == key; });
  if (entries.size() == before) return 0;
  return Save(entries) ? 0 : kIOErr;
}

void SettingsDeleteValue(const char* key, const char* name) {
  if (!key || !name) return;
  std::string path = key;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  SettingsDelete(path + "/" + name);
}

void InstallSettingsStore() { SetSharedMemoryNameDeleter(&SettingsDeleteValue); }
