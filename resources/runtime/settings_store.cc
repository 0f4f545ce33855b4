// The settings file: read whole, changed in memory, written beside and renamed
// (through the platform's file layer, so its faults can be injected).
#include "resources/runtime/settings_store.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <utility>

#include "kernel/system/shared_memory.h"
#include "kernel/system/xml_prefs_file.h"
#include "platform/file_beside.h"
#include "platform/file_system.h"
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

// Makes folder and the folders above it that are missing.
bool MakeFolders(const fs::path& folder) {
  tbx::FileSystem& files = tbx::CurrentFileSystem();
  fs::path made;
  for (const fs::path& part : folder) {
    made /= part;
    if (made == made.root_path()) continue;
    if (files.MakeDirectory(made.string()) != kNoErr) return false;
  }
  return true;
}

// A missing file is an empty store; lines without '=' are passed over.
bool Load(Entries* out) {
  const std::string file = (Folder() / "settings").string();
  tbx::FileStat stat;
  const OSErr found = tbx::CurrentFileSystem().Stat(file, &stat);
  if (found == kFnfErr) return true;
  std::vector<uint8_t> bytes;
  if (found != kNoErr || !ReadWholeFile(file, &bytes)) return false;
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::string line;
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    out->emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return true;
}

// The whole store written beside "settings" (synced) and renamed over it.
bool Save(const Entries& entries) {
  const fs::path folder = Folder();
  if (!MakeFolders(folder)) return false;
  std::string text;
  for (const auto& [key, value] : entries) text += key + '=' + value + '\n';
  return tbx::WriteWholeFileBeside((folder / "settings").string(), text.data(), text.size()) ==
         kNoErr;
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
