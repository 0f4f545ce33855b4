#include "kernel/system/win32_utils_doctypes.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "kernel/system/win32_utils_names.h"
#include "platform/file_beside.h"
#include "platform/file_system.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_files.h"

namespace {

constexpr int16_t kDocumentTypeList = 181;

bool OpenedByProgram(const std::string& extension) {
  std::string lower;
  for (char c : extension) lower += char(std::tolower(static_cast<unsigned char>(c)));
  return lower == ".qzb" || lower == ".qzc";
}

// Text for an XML attribute or element.
std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A value of a desktop-entry line: no line breaks, backslashes doubled.
std::string EntryValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// Makes every missing folder of path (owner-only access for new ones),
// through the file layer.
bool MakeFolders(const std::string& path) {
  tbx::FileSystem& fs = tbx::CurrentFileSystem();
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    tbx::FileStat st;
    if (fs.Stat(part, &st) == kNoErr) continue;
    const OSErr err = fs.MakeNewDirectory(part, 0700);
    if (err != kNoErr && err != kDupFNErr) return false;
  }
  tbx::FileStat st;
  return fs.Stat(path, &st) == kNoErr && st.directory;
}

// Writes text to a new file beside path, then renames it into place.
bool WriteBeside(const std::string& path, const std::string& text) {
  return tbx::WriteWholeFileBeside(path, text.data(), text.size()) == kNoErr;
}

std::string DataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return data;
  const char* home = std::getenv("HOME");
  return home && home[0] == '/' ? std::string(home) + "/.local/share" : std::string();
}

std::string Item(int16_t index) {
  uint8_t text[256];
  TbxStringListGetItem(text, kDocumentTypeList, index);
  return PStringToNative(text);
}

}  // namespace

std::string DocumentMimeType(const std::string& extension) {
  std::string name = "application/x-qz-";
  for (char c : extension) {
    if (c == '.') continue;
    // Only letters and digits make the name: the rest has no place in it.
    if (std::isalnum(static_cast<unsigned char>(c)))
      name += char(std::tolower(static_cast<unsigned char>(c)));
  }
  return name;
}

std::string DocumentOpenCommand(const std::string& program) {
  // Inside a quoted argument '"', '`', '$' and '\' take a backslash; a '%'
  // is doubled so that it is not read as a field code.
  std::string quoted = "\"";
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + "\" %f";
}

bool RegisterDocumentTypesIn(const std::vector<DocumentType>& types, const std::string& programPath,
                             const std::string& dataFolder) {
  if (dataFolder.empty() || programPath.empty()) return false;
  std::string mime =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  std::string opened;
  for (const DocumentType& type : types) {
    if (type.extension.empty() || type.className.empty()) break;
    const std::string name = DocumentMimeType(type.extension);
    mime += "  <mime-type type=\"" + XmlEscaped(name) + "\">\n    <comment>" +
            XmlEscaped(type.description) + "</comment>\n    <glob pattern=\"*" +
            XmlEscaped(type.extension) + "\"/>\n  </mime-type>\n";
    if (OpenedByProgram(type.extension)) opened += name + ";";
  }
  mime += "</mime-info>\n";
  const std::string entry = "[Desktop Entry]\nType=Application\nName=QzTools\nExec=" +
                            EntryValue(DocumentOpenCommand(programPath)) + "\nMimeType=" + opened +
                            "\nNoDisplay=true\n";
  const std::string mimeFolder = dataFolder + "/mime/packages";
  const std::string appFolder = dataFolder + "/applications";
  return MakeFolders(mimeFolder) && MakeFolders(appFolder) &&
         WriteBeside(mimeFolder + "/qztools.xml", mime) &&
         WriteBeside(appFolder + "/qztools.desktop", entry);
}

bool RegisterDocumentTypes() {
  std::vector<DocumentType> types;
  for (int16_t index = 1; index < 32000; index += 4) {
    DocumentType type{Item(index), Item(int16_t(index + 1)), Item(int16_t(index + 2)),
                      Item(int16_t(index + 3))};
    if (type.extension.empty() || type.className.empty()) break;
    types.push_back(type);
  }
  return RegisterDocumentTypesIn(types, tbx::ProgramPath(), DataFolder());
}
