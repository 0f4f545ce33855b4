#include "gui/dialogs/document_filters.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "gui/engine/vengine.h"
#include "kernel/files/file_dialog_filter.h"
#include "kernel/files/resource_file.h"
#include "kernel/files/vfile.h"
#include "kernel/files/vfolder.h"
#include "kernel/system/framework_neighbours.h"
#include "kernel/system/vsystem.h"
#include "kernel/values/varray_value_kinds.h"
#include "kernel/values/vstring_kinds.h"
#include "platform/mac_roman.h"

namespace {

constexpr uint32_t kAllFiles = TbxFourCC("????");

struct RememberedFolder {
  int32_t key;
  std::u16string path;
};

std::vector<RememberedFolder>*& Remembered() {
  static std::vector<RememberedFolder>* list = nullptr;
  return list;
}

std::u16string Units(const VString& value) {
  std::u16string out;
  for (int32_t i = 1; i <= value.GetLength(); ++i) out.push_back(char16_t(value.GetUniChar(i)));
  return out;
}

VText TextOf(const std::u16string& units) {
  VText t;
  t.FromUniBlock(reinterpret_cast<const UniChar*>(units.data()), 0, int32_t(units.size()));
  return t;
}

// Mac Roman bytes as a text, converted here.
VText MacText(const std::string& bytes) {
  VText t;
  for (char c : bytes) t.AppendUniChar(UniChar(tbx::MacRomanToUnicode(uint8_t(c))));
  return t;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(uint8_t(c)));
  return s;
}

// The four characters of a code, zero bytes dropped.
std::string CodeText(uint32_t code) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = char(code >> shift);
    if (c != 0) s.push_back(c);
  }
  return s;
}

// The extension of a requested type, with a '.' in front unless it starts
// with '.' or '*'.
std::string RequestedExtension(uint32_t code) {
  const uint32_t registered = gSystem != nullptr ? gSystem->GetExtensionForType(code) : 0;
  std::string ext = CodeText(registered != 0 ? registered : code);
  if (ext.empty() || (ext[0] != '.' && ext[0] != '*')) ext.insert(ext.begin(), '.');
  return Lower(ext);
}

// The chosen file's extension (at most 99 characters), lower case, with
// its '.'.
std::string ChosenExtension(VFile* file) {
  VText ext;
  file->GetExtension(&ext);
  std::string s;
  for (int32_t i = 1; i <= ext.GetLength() && s.size() < 99; ++i) {
    const UniChar c = ext.GetUniChar(i);
    s.push_back(c < 128 ? char(c) : '?');
  }
  if (!s.empty() && s[0] != '.') s.insert(s.begin(), '.');
  return Lower(s);
}

bool MatchesRequested(VFile* file, const std::vector<uint32_t>& requested) {
  const std::string ext = ChosenExtension(file);
  for (uint32_t code : requested) {
    const std::string want = RequestedExtension(code);
    if (want == ext) return true;
  }
  return false;
}

bool FolderExists(const std::u16string& path) {
  if (path.empty()) return false;
  VFolder folder(TextOf(path));
  return folder.Exists();
}

std::u16string DefaultFolder() {
  VFolder folder(kSpecialFolderDocuments);
  VText path;
  folder.GetPath(&path);
  return Units(path);
}

// The description of a code the table does not know: item 7 of 'STR#' 128
// of the application's resource file, else the code itself.
VText UnknownDescription(uint32_t code) {
  VText description;
  if (gEngine != nullptr && gEngine->GetAppResourceFile() != nullptr)
    description.FromResourceString(gEngine->GetAppResourceFile(), 128, 7);
  if (description.GetLength() == 0) description = MacText(CodeText(code));
  return description;
}

bool RunDialog(const std::u16string& startPath, bool useFolder, const VString& typeList,
               const VString& dialogText, int32_t options, VChainListPtrOf<VFile*>* files) {
  if (files == nullptr) return false;
  std::u16string folder;
  if (useFolder) {
    folder = FolderExists(startPath) ? startPath : std::u16string();
    if (folder.empty()) folder = DefaultFolder();
  }
  std::vector<uint32_t> codes;
  ParseDocumentTypeList(typeList, &codes);
  bool allFiles = false;
  std::vector<uint32_t> requested, registered;
  VArrayString labels;
  VArrayLong types;
  for (uint32_t code : codes) {
    if (!allFiles && IsAllFilesWildcard(code)) allFiles = true;
    if (IsAllFilesWildcard(code)) continue;
    requested.push_back(code);
    VText label;
    if (gSystem != nullptr && gSystem->GetExtensionForType(code) != 0) {
      label = MacText(CodeText(code));
    } else {
      if (gSystem != nullptr) {
        gSystem->AddFileType(code, code, code);
        registered.push_back(code);
      }
      label = UnknownDescription(code);
    }
    labels.AppendString(label, false);
    types.AppendLong(int32_t(code), false);
  }
  if (allFiles || requested.empty()) {
    VText label = MacText("*");
    labels.AppendString(label, false);
    types.AppendLong(int32_t(kAllFiles), false);
  }
  bool chosen = false;
  {
    VGetFileDialogFilter filter(labels, types, kFilterCodesAreTypes);
    if (dialogText.GetLength() > 0) filter.SetText(dialogText);
    filter.SetOption(8, (options & 8) != 0);
    filter.SetOption(1, (options & 1) != 0);
    filter.SetStartFolder(TextOf(folder));
    std::unique_ptr<VFile> file(gSystem != nullptr ? gSystem->AskOpenFile(&filter, files)
                                                   : nullptr);
    chosen = file != nullptr;
    if (chosen && files->GetCount() == 0) files->Add(file.release());
  }
  // A list that requests no type (empty, or only empty entries) offers every
  // file, as a wildcard does: nothing to check the chosen files against.
  bool matches = true;
  if (chosen && !allFiles && !requested.empty()) {
    for (int32_t i = 1; i <= files->GetCount(); ++i) {
      VFile* f = files->GetAt(i);
      if (f != nullptr && !MatchesRequested(f, requested)) matches = false;
    }
  }
  for (uint32_t code : registered) gSystem->RemoveFileType(code);
  return chosen && matches;
}

}  // namespace

bool IsAllFilesWildcard(uint32_t code) {
  static const char* const kWildcards[] = {"*", "**", "***", "****", ".*", ".**", ".***", "??^"};
  const std::string text = Lower(CodeText(code));
  for (const char* w : kWildcards)
    if (text == w) return true;
  return false;
}

void ParseDocumentTypeList(const VString& typeList, std::vector<uint32_t>* codes) {
  codes->clear();
  std::u16string text = Units(typeList);
  if (text.size() > 255) text.resize(255);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u';', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string entry = text.substr(start, end - start);
    start = end + 1;
    if (entry.empty()) continue;
    if (entry[0] == u'.' && entry.size() > 1) entry.erase(0, 1);
    uint32_t code = 0;
    for (size_t i = 0; i < 4; ++i) {
      const uint8_t c = i < entry.size() ? (entry[i] < 256 ? uint8_t(entry[i]) : uint8_t('?')) : 0;
      code = code << 8 | c;
    }
    codes->push_back(code);
  }
}

bool BuildOpenDialogFilters(const VString& startPath, const VString& typeList,
                            const VString& dialogText, int32_t options,
                            VChainListPtrOf<VFile*>* files) {
  return RunDialog(Units(startPath), true, typeList, dialogText, options, files);
}

bool BuildDialogFiltersWithFolder(int32_t key, const VString& typeList, const VString& dialogText,
                                  int32_t options, VChainListPtrOf<VFile*>* files) {
  if (files == nullptr) return false;
  auto*& list = Remembered();
  if (list == nullptr) list = new std::vector<RememberedFolder>;
  std::u16string start;
  for (const RememberedFolder& f : *list)
    if (f.key == key) {
      start = f.path;
      break;
    }
  if (!RunDialog(start, true, typeList, dialogText, options, files)) return false;
  VFile* first = files->GetFirst();
  if (first == nullptr) return true;
  std::unique_ptr<VFolder> parent(first->GetParentFolder());
  if (parent == nullptr) return true;
  VText path;
  parent->GetPath(&path);
  for (RememberedFolder& f : *list)
    if (f.key == key) {
      f.path = Units(path);
      return true;
    }
  list->push_back(RememberedFolder{key, Units(path)});
  return true;
}

bool GetRememberedDocumentFolder(int32_t key, VString* out) {
  out->MakeEmpty(false);
  const auto* list = Remembered();
  if (list == nullptr) return false;
  for (const RememberedFolder& f : *list)
    if (f.key == key) {
      const VText t = TextOf(f.path);
      out->AssignString(t);
      return true;
    }
  return false;
}
