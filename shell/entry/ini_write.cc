#include "shell/entry/ini_write.h"

#include <strings.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/file_beside.h"
#include "processes/ini_profile.h"

namespace {

std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

bool SameName(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The section a line opens ("[name]"), or empty when it opens none.
bool SectionOf(const std::string& line, std::string* name) {
  const std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
  *name = Trim(t.substr(1, t.size() - 2));
  return true;
}

bool IsKey(const std::string& line, const std::string& key) {
  const size_t eq = line.find('=');
  return eq != std::string::npos && line.find(';') != 0 && SameName(Trim(line.substr(0, eq)), key);
}

}  // namespace

bool IniWriteString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) {
  // A file the reader would not read is not rewritten either.
  struct stat st{};
  if (stat(path.c_str(), &st) == 0 && st.st_size > kIniFileMaxBytes) return false;
  std::vector<std::string> lines;
  {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  const std::string entry = key + "=" + value;
  bool inSection = false, written = false;
  size_t sectionEnd = lines.size();
  bool sectionFound = false;
  for (size_t i = 0; i < lines.size() && !written; ++i) {
    std::string name;
    if (SectionOf(lines[i], &name)) {
      if (inSection) {
        sectionEnd = i;
        break;
      }
      inSection = SameName(name, section);
      if (inSection) sectionFound = true;
      continue;
    }
    if (inSection && IsKey(lines[i], key)) {
      lines[i] = entry;
      written = true;
    }
  }
  if (!written) {
    if (sectionFound) {
      // After the section's last non-blank line.
      size_t at = sectionEnd;
      while (at > 0 && Trim(lines[at - 1]).empty()) --at;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
    } else {
      lines.push_back("[" + section + "]");
      lines.push_back(entry);
    }
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  tbx::FileBeside beside;
  if (beside.CreateAt(path) != kNoErr) return false;
  if (beside.WriteAt(0, text.data(), text.size()) != kNoErr) return false;
  return beside.Commit() == kNoErr;
}
