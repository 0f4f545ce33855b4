#include "processes/ini_profile.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/tbx_files.h"

namespace {

std::string ini_folder_override;

std::string SettingsFolder() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::string(xdg) + "/QzTools";
  }
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.config/QzTools";
}

// The whole file; false when it cannot be read or is longer than the limit.
bool ReadIniFile(const std::string& path, std::string* text) {
  TbxFileSpec fileSpec;
  if (TbxPathToFileSpec(path, &fileSpec) != kNoErr) return false;
  int16_t ref = 0;
  if (TbxFileOpenSpec(fileSpec, kTbxReadPerm, &ref) != kNoErr) return false;
  int64_t length = 0;
  bool ok = TbxFileGetLength(ref, &length) == kNoErr && length >= 0 && length <= kIniFileMaxBytes;
  if (ok) {
    int32_t count = static_cast<int32_t>(length);
    text->assign(static_cast<size_t>(count), '\0');
    const OSErr err = count > 0 ? TbxFileRead(ref, &count, text->data()) : OSErr{kNoErr};
    ok = err == kNoErr || err == kEofErr;
    if (ok) text->resize(static_cast<size_t>(count));
  }
  TbxFileClose(ref);
  return ok;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

int32_t ParseInt(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  uint32_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    value = value * 10u + static_cast<uint32_t>(c - '0');  // wraps like a 32-bit reader
  }
  return static_cast<int32_t>(negative ? 0u - value : value);
}

// The value of key in section; false when absent.
bool FindValue(std::string_view text, std::string_view section, std::string_view key,
               std::string_view* value) {
  bool in_section = false;
  bool seen_section = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      const std::string_view name =
          Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
      if (in_section) return false;  // the first section of the name ended
      in_section = !seen_section && SameName(name, section);
      seen_section = seen_section || in_section;
      continue;
    }
    if (!in_section) continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (!SameName(Trim(line.substr(0, equals)), key)) continue;
    *value = Trim(line.substr(equals + 1));
    return true;
  }
  return false;
}

}  // namespace

std::string IniFolder() {
  return ini_folder_override.empty() ? SettingsFolder() : ini_folder_override;
}

void SetIniFolder(const std::string& folder) { ini_folder_override = folder; }

namespace {

// The value of key in section of the file (a bare name or a path); false when
// the file, the section or the key is missing.
bool IniValue(const char* fileName, const char* section, const char* key, std::string* out) {
  const std::string path =
      std::strchr(fileName, '/') != nullptr ? std::string(fileName) : IniFolder() + "/" + fileName;
  std::string text;
  if (!ReadIniFile(path, &text)) return false;
  std::string_view value;
  if (!FindValue(text, section, key, &value)) return false;
  out->assign(value);
  return true;
}

}  // namespace

int32_t IniGetInt(const char* fileName, const char* section, const char* key, int32_t fallback) {
  std::string value;
  return IniValue(fileName, section, key, &value) ? ParseInt(value) : fallback;
}

std::string IniGetString(const char* fileName, const char* section, const char* key,
                         const std::string& fallback) {
  std::string value;
  return IniValue(fileName, section, key, &value) ? value : fallback;
}
