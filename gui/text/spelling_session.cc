#include "gui/text/spelling_session.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>

#include "gui/engine/vengine.h"
#include "gui/text/spelling_engine.h"
#include "kernel/files/file_iterator.h"
#include "kernel/files/resource_file.h"
#include "kernel/files/vfile.h"
#include "kernel/files/vfolder.h"
#include "kernel/values/vstring_kinds.h"

namespace {

SpellingEngine* gInstalled = nullptr;

// 'STR#' 9004: the spelling folder's name, (the library's base name, never
// used: no library is loaded), the default language.
constexpr int16_t kSpellingTexts = 9004;
constexpr int32_t kDefaultLanguage = 0x10000;  // English, when the list gives none

// The client codes handed to the initialisation (the family 0x9xxxx has its own).
constexpr uint32_t kClientCode = 0x515A5350;         // 'QZSP'
constexpr uint32_t kClientCodeFamily9 = 0x515A5339;  // 'QZS9'

// The per-language subfolders, by language number 1 to 33.
constexpr const char* kLanguageNames[] = {
    "English",   "German",   "Spanish",      "French",    "Italian",       "Portuguese", "Dutch",
    "Danish",    "Norsk",    "Finnish",      "Swedish",   "Icelandic",     "Lithuanian", "Estonian",
    "Latvian",   "Russian",  "Czech",        "Polish",    "CroatoSerbian", "Slovak",     "Sloven",
    "Bulgarian", "Rumanian", "Byelorussian", "Ukrainian", "Albanian",      "Greek",      "Turkish",
    "Catalan",   "Basque",   "Macedonian",   "Bosnian",   "Armenian"};

bool Family9(int32_t language) { return (uint32_t(language) >> 16) == 9; }

std::string Native(const VString& text) {
  char buffer[1024] = {};
  text.ToCString(buffer, sizeof buffer, kEncodingUtf8);
  return buffer;
}

std::string PathOf(const VPath& path) {
  VText text;
  path.GetPath(&text);
  return Native(text);
}

std::string NameOf(const VPath& path) {
  VText text;
  path.GetName(&text);
  return Native(text);
}

bool EndsWith(const std::string& name, const char* suffix) {
  const size_t n = std::char_traits<char>::length(suffix);
  if (name.size() < n) return false;
  std::string tail = name.substr(name.size() - n);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return tail == suffix;
}

int32_t ResourceNumber(int16_t item, int32_t otherwise) {
  VText text;
  if (gCurrentAppResFile == nullptr ||
      text.FromResourceString(gCurrentAppResFile, kSpellingTexts, item) < 0 ||
      text.GetLength() == 0)
    return otherwise;
  return int32_t(std::strtol(Native(text).c_str(), nullptr, 0));
}

// The spelling folder, or null.
std::unique_ptr<VFolder> SpellingFolder() {
  if (gEngine == nullptr || gCurrentAppResFile == nullptr) return nullptr;
  std::unique_ptr<VFolder> parent(gEngine->GetSpecialFolder(6, false));
  if (parent == nullptr) return nullptr;
  VText name;
  if (name.FromResourceString(gCurrentAppResFile, kSpellingTexts, 1) < 0 || name.GetLength() == 0)
    return nullptr;
  std::unique_ptr<VFolder> folder(NewVFolder(*parent, name));
  if (folder == nullptr || !folder->Exists()) return nullptr;
  return folder;
}

// The language id a main dictionary names: the big-endian 32-bit value at
// byte 24; false for a file too short or unreadable.
bool DictionaryLanguage(VFile* file, uint32_t* id) {
  uint8_t bytes[4] = {};
  if (file->Open(1, 0) != 0) return false;
  const bool read = file->ReadAtChecked(bytes, 4, 24) == 0;
  file->Close(false);
  *id = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
        bytes[3];
  return read;
}

bool DictionaryFits(uint32_t id, const std::string& name, int32_t language) {
  const uint32_t wanted = uint32_t(language);
  if (Family9(language)) return (id >> 16) == (wanted >> 16) || name == "norsk";
  if ((wanted >> 16) == 1) return id == wanted;
  return (id >> 16) == (wanted >> 16);
}

// Opens the word list; its id joins list unless the list is full.
int16_t OpenWordList(SpellingSession& s, const std::string& path, std::vector<int16_t>* list,
                     size_t capacity) {
  int16_t id = 0;
  const int16_t code = s.library->OpenUserDictionary(s.session, s.language, path.c_str(), 1,
                                                     kSpellIgnoreAllList, &id);
  if (code == 0) {
    if (list->size() < capacity) list->push_back(id);
    else s.library->CloseUserDictionary(s.session, id, 0);  // no room: not kept open
  }
  return code;
}

// The main dictionaries and word lists of a folder; the last call's code.
int16_t OpenFolderDictionaries(SpellingSession& s, const VFolder& folder) {
  int16_t code = 0;
  VFileIterator files(&folder, kIterFiles, nullptr);
  for (std::unique_ptr<VPath> entry(files.First()); entry != nullptr; entry.reset(files.Next())) {
    auto* file = dynamic_cast<VFile*>(entry.get());
    if (file == nullptr) continue;
    // The name comes without its extension; the path keeps it.
    const std::string name = NameOf(*file);
    const std::string path = PathOf(*file);
    if (EndsWith(path, ".dic")) {
      uint32_t id = 0;
      if (!DictionaryLanguage(file, &id) || !DictionaryFits(id, name, s.language)) continue;
      int16_t dictionary = 0;
      int32_t value = 0;
      uint8_t buffer[256] = {};
      code = s.library->OpenMainDictionary(s.session, s.language, path.c_str(), &dictionary, &value,
                                           buffer, sizeof buffer);
      if (code == 0) {
        if (s.mainDictionaries.size() < kSpellMaxMainDictionaries)
          s.mainDictionaries.push_back(dictionary);
        else s.library->CloseMainDictionary(s.session, dictionary);
      }
    } else if (EndsWith(path, ".txt")) {
      code = OpenWordList(s, path, &s.folderLists, kSpellMaxFolderLists);
    }
  }
  return code;
}

int16_t OpenLanguageLists(SpellingSession& s, const VFolder& folder) {
  const int32_t number = int32_t(uint32_t(s.language) >> 16);
  if (number < 1 || number > 33) return 0;
  VText name;
  name.FromCString(kLanguageNames[number - 1], kEncodingMacRoman);
  std::unique_ptr<VFolder> sub(NewVFolder(folder, name));
  if (sub == nullptr || !sub->Exists()) return 0;
  int16_t code = 0;
  VFileIterator files(sub.get(), kIterFiles, nullptr);
  for (std::unique_ptr<VPath> entry(files.First()); entry != nullptr; entry.reset(files.Next())) {
    if (entry->IsFolder() || !EndsWith(PathOf(*entry), ".txt")) continue;
    code = OpenWordList(s, PathOf(*entry), &s.languageLists, kSpellMaxLanguageLists);
  }
  return code;
}

int16_t OpenUserDictionary(SpellingSession& s) {
  std::unique_ptr<VFolder> host(gEngine != nullptr ? gEngine->GetHostFolder() : nullptr);
  if (host == nullptr) return kSpellNoHostFolder;
  const std::string path = PathOf(*host) + "/perso" + std::to_string(s.language) + ".dic";
  return s.library->OpenUserDictionary(s.session, s.language, path.c_str(), 1, kSpellIgnoreAllList,
                                       &s.userDictionary);
}

void CloseList(SpellingSession& s, std::vector<int16_t>* list, bool main) {
  while (!list->empty()) {
    if (main) s.library->CloseMainDictionary(s.session, list->back());
    else s.library->CloseUserDictionary(s.session, list->back(), 0);
    list->pop_back();
  }
}

}  // namespace

void InstallSpellingEngine(SpellingEngine* engine) {
  SpellCheckerShutdown();
  CurrentSpellingSession().tried = false;
  gInstalled = engine;
}

SpellingEngine* InstalledSpellingEngine() { return gInstalled; }

SpellingSession& CurrentSpellingSession() {
  static SpellingSession session;
  return session;
}

bool SpellCheckerIsSupported(int32_t language) {
  static constexpr uint32_t kCodes[] = {
      0x10000, 0x10040, 0x10080, 0x10090, 0x10100, 0x10180, 0x10200, 0x10280, 0x10290,
      0x11000, 0x20000, 0x20001, 0x20010, 0x20011, 0x20020, 0x20030, 0x20100, 0x20120,
      0x20200, 0x20220, 0x30000, 0x30201, 0x40000, 0x40010, 0x40011, 0x40020, 0x40021,
      0x40030, 0x40040, 0x40050, 0x40060, 0x40070, 0x90000, 0x90100, 0x90200};
  const uint32_t code = uint32_t(language);
  if (code >= 0x30100 && code <= 0x30113) return true;
  if (code >= 0x40080 && code <= 0x40091) return true;
  return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

bool EnsureSpellingLibrary() {
  SpellingSession& s = CurrentSpellingSession();
  if (!s.tried) {
    s.tried = true;
    SpellCheckerLoadLibrary(0);
  }
  return s.library != nullptr;
}

bool SpellCheckerLoadLibrary(int32_t language) {
  SpellingSession& s = CurrentSpellingSession();
  if (s.library != nullptr && s.library == gInstalled) return true;
  if (language == 0) language = ResourceNumber(3, kDefaultLanguage);
  return SpellCheckerStart(language);
}

bool SpellCheckerStart(int32_t language) {
  SpellingSession& s = CurrentSpellingSession();
  if (gInstalled == nullptr) return false;
  std::unique_ptr<VFolder> folder = SpellingFolder();
  if (folder == nullptr) return false;
  s.library = gInstalled;
  s.language = language;
  int16_t code =
      s.library->Initialize(&s.session, Family9(language) ? kClientCodeFamily9 : kClientCode);
  if (code == 0) code = s.library->SetOptions(s.session, 133, 414);
  if (code == 0) code = OpenFolderDictionaries(s, *folder);
  if (code == 0) code = OpenLanguageLists(s, *folder);
  if (code == 0) code = OpenUserDictionary(s);
  if (code != 0) SpellCheckerShutdown();
  return s.library != nullptr;
}

bool SpellCheckerSetLanguage(int32_t language) {
  SpellCheckerShutdown();
  CurrentSpellingSession().tried = true;
  return SpellCheckerStart(language);
}

void SpellCheckerCloseUserDictionary() {
  SpellingSession& s = CurrentSpellingSession();
  if (s.library == nullptr || s.session == 0 || s.userDictionary == 0) return;
  if (s.library->CloseUserDictionary(s.session, s.userDictionary, 0) != 0)
    s.library->CloseUserDictionary(s.session, s.userDictionary, 1);
  s.userDictionary = 0;
}

void SpellCheckerCloseAll() {
  SpellingSession& s = CurrentSpellingSession();
  if (s.library == nullptr || s.session == 0) return;
  CloseList(s, &s.mainDictionaries, true);
  CloseList(s, &s.folderLists, false);
  CloseList(s, &s.languageLists, false);
  s.library->Terminate(s.session);
  s.session = 0;
}

void SpellCheckerShutdown() {
  SpellingSession& s = CurrentSpellingSession();
  if (s.library == nullptr) return;
  SpellCheckerCloseUserDictionary();
  SpellCheckerCloseAll();
  s.library = nullptr;
  s.language = 0;
}
