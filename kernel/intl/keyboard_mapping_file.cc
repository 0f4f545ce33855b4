#include "kernel/intl/keyboard_mapping_file.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <xercesc/dom/DOM.hpp>

#include "kernel/system/xml_prefs_file.h"
#include "platform/file_system.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_files.h"

namespace {

constexpr const char* kFileName = "KeyboardMapping.xml";
constexpr const char* kFolderName = "Qz Extensions";
constexpr const char* kRootPath = "/KeyboardMapping";
constexpr const char* kMappingPath = "/KeyboardMapping/Mapping";

// clang-format off
const KeyboardDialect kDialects[] = {
  {"DC_AFRIKAANS", 1078}, {"DC_ALBANIAN", 1052}, {"DC_ARABIC_SAUDI_ARABIA", 1025},
  {"DC_ARABIC_IRAQ", 2049}, {"DC_ARABIC_EGYPT", 3073}, {"DC_ARABIC_LIBYA", 4097},
  {"DC_ARABIC_ALGERIA", 5121}, {"DC_ARABIC_MOROCCO", 6145}, {"DC_ARABIC_TUNISIA", 7169},
  {"DC_ARABIC_OMAN", 8193}, {"DC_ARABIC_YEMEN", 9217}, {"DC_ARABIC_SYRIA", 10241},
  {"DC_ARABIC_JORDAN", 11265}, {"DC_ARABIC_LEBANON", 12289}, {"DC_ARABIC_KUWAIT", 13313},
  {"DC_ARABIC_UAE", 14337}, {"DC_ARABIC_BAHRAIN", 15361}, {"DC_ARABIC_QATAR", 16385},
  {"DC_BASQUE", 1069}, {"DC_BELARUSIAN", 1059}, {"DC_BULGARIAN", 1026}, {"DC_CATALAN", 1027},
  {"DC_CHINESE_TRADITIONAL", 1028}, {"DC_CHINESE_SIMPLIFIED", 2052},
  {"DC_CHINESE_HONGKONG", 3076}, {"DC_CHINESE_SINGAPORE", 4100}, {"DC_CROATIAN", 1050},
  {"DC_CZECH", 1029}, {"DC_DANISH", 1030}, {"DC_DUTCH", 1043}, {"DC_DUTCH_BELGIAN", 2067},
  {"DC_ENGLISH_US", 1033}, {"DC_ENGLISH_UK", 2057}, {"DC_ENGLISH_AUSTRALIA", 3081},
  {"DC_ENGLISH_CANADA", 4105}, {"DC_ENGLISH_NEWZEALAND", 5129}, {"DC_ENGLISH_EIRE", 6153},
  {"DC_ENGLISH_SOUTH_AFRICA", 7177}, {"DC_ENGLISH_JAMAICA", 8201},
  {"DC_ENGLISH_CARIBBEAN", 9225}, {"DC_ENGLISH_BELIZE", 10249}, {"DC_ENGLISH_TRINIDAD", 11273},
  {"DC_ESTONIAN", 1061}, {"DC_FAEROESE", 1080}, {"DC_FARSI", 1065}, {"DC_FINNISH", 1035},
  {"DC_FRENCH", 1036}, {"DC_FRENCH_BELGIAN", 2060}, {"DC_FRENCH_CANADIAN", 3084},
  {"DC_FRENCH_SWISS", 4108}, {"DC_FRENCH_LUXEMBOURG", 5132}, {"DC_GERMAN", 1031},
  {"DC_GERMAN_SWISS", 2055}, {"DC_GERMAN_AUSTRIAN", 3079}, {"DC_GERMAN_LUXEMBOURG", 4103},
  {"DC_GERMAN_LIECHTENSTEIN", 5127}, {"DC_GREEK", 1032}, {"DC_HEBREW", 1037},
  {"DC_HUNGARIAN", 1038}, {"DC_ICELANDIC", 1039}, {"DC_INDONESIAN", 1057}, {"DC_ITALIAN", 1040},
  {"DC_ITALIAN_SWISS", 2064}, {"DC_JAPANESE", 1041}, {"DC_KOREAN_WANSUNG", 1042},
  {"DC_KOREAN_JOHAB", 2066}, {"DC_LATVIAN", 1062}, {"DC_LITHUANIAN", 1063},
  {"DC_NORWEGIAN", 1044}, {"DC_NORWEGIAN_NYNORSK", 2068}, {"DC_POLISH", 1045},
  {"DC_PORTUGUESE", 2070}, {"DC_PORTUGUESE_BRAZILIAN", 1046}, {"DC_ROMANIAN", 1048},
  {"DC_RUSSIAN", 1049}, {"DC_SERBIAN_LATIN", 2074}, {"DC_SERBIAN_CYRILLIC", 3098},
  {"DC_SLOVAK", 1051}, {"DC_SLOVENIAN", 1060}, {"DC_SPANISH_CASTILLAN", 1034},
  {"DC_SPANISH_MEXICAN", 2058}, {"DC_SPANISH_MODERN", 3082}, {"DC_SPANISH_GUATEMALA", 4106},
  {"DC_SPANISH_COSTA_RICA", 5130}, {"DC_SPANISH_PANAMA", 6154},
  {"DC_SPANISH_DOMINICAN_REPUBLIC", 7178}, {"DC_SPANISH_VENEZUELA", 8202},
  {"DC_SPANISH_COLOMBIA", 9226}, {"DC_SPANISH_PERU", 10250}, {"DC_SPANISH_ARGENTINA", 11274},
  {"DC_SPANISH_ECUADOR", 12298}, {"DC_SPANISH_CHILE", 13322}, {"DC_SPANISH_URUGUAY", 14346},
  {"DC_SPANISH_PARAGUAY", 15370}, {"DC_SPANISH_BOLIVIA", 16394},
  {"DC_SPANISH_EL_SALVADOR", 17418}, {"DC_SPANISH_HONDURAS", 18442},
  {"DC_SPANISH_NICARAGUA", 19466}, {"DC_SPANISH_PUERTO_RICO", 20490}, {"DC_SWEDISH", 1053},
  {"DC_SWEDISH_FINLAND", 2077}, {"DC_THAI", 1054}, {"DC_TURKISH", 1055}, {"DC_UKRAINIAN", 1058},
  {"DC_VIETNAMESE", 1066},
};
// clang-format on
static_assert(sizeof kDialects / sizeof kDialects[0] == 105);

std::string gFolderOverride;

bool EqualIgnoringCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// folder/name, found exactly or else without regard to case; "" when absent.
std::string ExtensionsFolder(const std::string& folder) {
  if (folder.empty()) return {};
  tbx::FileStat stat;
  const std::string exact = folder + "/" + kFolderName;
  if (tbx::CurrentFileSystem().Stat(exact, &stat) == kNoErr && stat.directory) return exact;
  std::vector<std::string> names;
  if (tbx::CurrentFileSystem().ListDirectory(folder, &names) != kNoErr) return {};
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    if (EqualIgnoringCase(name, kFolderName) &&
        tbx::CurrentFileSystem().Stat(path, &stat) == kNoErr && stat.directory)
      return path;
  }
  return {};
}

// Loads the file into prefs: true with empty preferences when it is missing,
// false when it cannot be read or does not parse.
bool LoadPrefs(const std::string& path, VXmlPrefs* prefs) {
  if (!FileExistsAt(path)) return prefs->Parse(nullptr, 0);
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, &bytes)) return false;
  return prefs->Parse(bytes.data(), int32_t(bytes.size()));
}

void Ansi(const char* text, VString* out) { out->FromCString(text, kEncodingAnsi); }

// Removes the Keyboard elements under Mapping, so that a save of fewer
// entries than the file holds does not leave the former ones behind to be
// read back.  Other content of Mapping stays.
void RemoveKeyboards(VXmlPrefs* prefs) {
  VText path;
  Ansi(kMappingPath, &path);
  xercesc::DOMElement* mapping = nullptr;
  if (!prefs->FindPath(path, false, &mapping) || !mapping) return;
  VText name;
  xercesc::DOMNode* child = mapping->getFirstChild();
  while (child) {
    xercesc::DOMNode* next = child->getNextSibling();
    if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) {
      name.FromUniCString(reinterpret_cast<const UniChar*>(child->getNodeName()));
      if (name.CompareToCString("Keyboard", kEncodingAnsi, true) == 0)
        mapping->removeChild(child)->release();
    }
    child = next;
  }
}

void Decimal(int32_t v, VString* out) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", int(v));
  out->FromCString(text, kEncodingAnsi);
}

int64_t Capped(int64_t v) { return std::clamp<int64_t>(v, INT32_MIN, INT32_MAX); }

// The dialect comment: one line per row.
void DialectComment(VString* out) {
  out->MakeEmpty(false);
  char line[64];
  for (const KeyboardDialect& d : kDialects) {
    std::snprintf(line, sizeof line, "%s = %d\r\n", d.name, int(d.language));
    out->AppendCString(line, kEncodingAnsi);
  }
}

}  // namespace

int32_t GetDialectTable(const KeyboardDialect** table) {
  *table = kDialects;
  return int32_t(sizeof kDialects / sizeof kDialects[0]);
}

int32_t KeyboardLeadingNumber(const VString& text) {
  const int32_t n = std::min<int32_t>(text.GetLength(), 14);
  int32_t i = 1;
  while (i <= n && (text.GetUniChar(i) == ' ' || text.GetUniChar(i) == '\t')) ++i;
  bool negative = false;
  if (i <= n && (text.GetUniChar(i) == '-' || text.GetUniChar(i) == '+'))
    negative = text.GetUniChar(i++) == '-';
  int64_t value = 0;
  for (; i <= n && text.GetUniChar(i) >= '0' && text.GetUniChar(i) <= '9'; ++i)
    value = value * 10 + (text.GetUniChar(i) - '0');  // 14 digits fit in 64 bits
  return int32_t(Capped(negative ? -value : value));
}

VXmlKeyboardMapping::VXmlKeyboardMapping() : VXmlComplexNode("Keyboard", 5) {}

VXmlKeyboardMapping::VXmlKeyboardMapping(const VString& keyboardName, int32_t keyboardId,
                                         int32_t dialectCode, const VString& dialectName,
                                         int16_t mappingMode)
    : VXmlKeyboardMapping() {
  this->keyboardName.AssignString(keyboardName);
  this->dialectName.AssignString(dialectName);
  this->keyboardId = keyboardId;
  this->dialectCode = dialectCode;
  this->mappingMode = mappingMode;
}

VXmlComplexNode* VXmlKeyboardMapping::NewNode() const { return new VXmlKeyboardMapping(); }

bool VXmlKeyboardMapping::GetFieldName(int32_t index, VString* name) const {
  static const char* const kNames[] = {"DialectCode", "DialectName", "MappingMode", "KeyboardID",
                                       "KeyboardName"};
  if (index < 1 || index > 5) return false;
  Ansi(kNames[index - 1], name);
  return true;
}

bool VXmlKeyboardMapping::GetFieldValue(int32_t index, VString* value) const {
  value->MakeEmpty(false);
  switch (index) {
    case 1: Decimal(dialectCode, value); return true;
    case 2: value->AssignString(dialectName); return true;
    case 3:
      if (mappingMode == kKeyboardMappingNone) Ansi("None", value);
      if (mappingMode == kKeyboardMappingByName) Ansi("By Name", value);
      if (mappingMode == kKeyboardMappingById) Ansi("By ID", value);
      return true;
    case 4: Decimal(keyboardId, value); return true;
    case 5: value->AssignString(keyboardName); return true;
    default: return false;
  }
}

bool VXmlKeyboardMapping::SetFieldValue(int32_t index, const VString& value) {
  switch (index) {
    case 1: dialectCode = KeyboardLeadingNumber(value); return true;
    case 2: dialectName.AssignString(value); return true;
    case 3:
      if (value.CompareToCString("By Name", kEncodingAnsi, false) == 0)
        mappingMode = kKeyboardMappingByName;
      else if (value.CompareToCString("By ID", kEncodingAnsi, false) == 0)
        mappingMode = kKeyboardMappingById;
      else mappingMode = kKeyboardMappingNone;
      return true;
    case 4: keyboardId = KeyboardLeadingNumber(value); return true;
    case 5: keyboardName.AssignString(value); return true;
    default: return false;
  }
}

std::string KeyboardMappingFolder() {
  if (!gFolderOverride.empty()) return gFolderOverride;
  return ExtensionsFolder(tbx::ProgramFolder());
}

void SetKeyboardMappingFolderOverride(const std::string& folder) { gFolderOverride = folder; }

std::string KeyboardMappingFilePath() {
  const std::string folder = KeyboardMappingFolder();
  return folder.empty() ? std::string() : folder + "/" + kFileName;
}

int32_t ReadKeyboardMappingXml() {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(KeyboardMappingFilePath(), &bytes) || bytes.empty()) return -2;
  VXmlPrefs prefs;
  if (!prefs.Parse(bytes.data(), int32_t(bytes.size()))) return -2;
  const xercesc::DOMElement* root = prefs.GetDocument()->getDocumentElement();
  VText name;
  VText text;
  for (const xercesc::DOMNode* child = root->getFirstChild(); child;
       child = child->getNextSibling()) {
    if (child->getNodeType() != xercesc::DOMNode::ELEMENT_NODE) continue;
    name.FromUniCString(reinterpret_cast<const UniChar*>(child->getNodeName()));
    if (name.CompareToCString("ForceDialect", kEncodingAnsi, false) != 0) continue;
    const xercesc::DOMNode* first = child->getFirstChild();
    if (!first || first->getNodeType() != xercesc::DOMNode::TEXT_NODE) continue;
    text.FromUniCString(reinterpret_cast<const UniChar*>(first->getNodeValue()));
    // Only a whole decimal number forces a language; anything else keeps the
    // user's default.
    const int32_t n = text.GetLength();
    int32_t i = 1;
    while (i <= n && text.GetUniChar(i) == ' ') ++i;
    if (i <= n && text.GetUniChar(i) == '-') ++i;
    const int32_t digitsStart = i;
    while (i <= n && text.GetUniChar(i) >= '0' && text.GetUniChar(i) <= '9') ++i;
    const int32_t digits = i - digitsStart;
    while (i <= n && text.GetUniChar(i) == ' ') ++i;
    if (digits == 0 || digits > 9 || i <= n) return -2;
    return KeyboardLeadingNumber(text);
  }
  return -2;
}

TbxHandle LoadKeyboardMappingFile() {
  TbxHandle record = NewKeyboardMappingRecord();
  if (!record) return record;
  const std::string path = KeyboardMappingFilePath();
  if (!FileExistsAt(path)) return record;
  VXmlPrefs prefs;
  if (!LoadPrefs(path, &prefs) || !prefs.GetDocument()) return record;

  VArrayListPtrOf<VXmlComplexNode*> nodes;
  VArrayListPtrOf<VKeyboardInfo*> infos;
  if (prefs.ReadComplexNodeList(kMappingPath, "Keyboard", VXmlKeyboardMapping(), &nodes)) {
    for (int32_t i = 1; i <= nodes.GetCount(); ++i) {
      const auto* m = static_cast<const VXmlKeyboardMapping*>(nodes.GetAt(i));
      infos.AddLast(new VKeyboardInfo(m->keyboardName, m->keyboardId, m->dialectCode,
                                      m->dialectName, m->mappingMode));
    }
  }
  const bool filled = SetKeyboardMappingItems(record, infos);
  infos.RemoveAll(false);
  nodes.RemoveAll(false);
  if (!filled) {
    DisposeKeyboardMappingRecord(record);
    return TbxHandle{};
  }
  KeyboardMappingRecord head = ReadKeyboardMappingRecord(record);
  int32_t value = 0;
  if (prefs.GetLong("/KeyboardMapping/Version", &value)) head.version = value;
  if (prefs.GetLong("/KeyboardMapping/Enable_Keyboard_Switching", &value))
    head.switchingEnabled = value;
  if (prefs.GetLong("/KeyboardMapping/KeyBoardSync", &value)) head.keyboardSync = value;
  TbxHandleLock(record);
  std::memcpy(TbxHandleDeref(record), &head, sizeof head);
  TbxHandleUnlock(record);
  return record;
}

bool SaveKeyboardMappingFile(const VKeyboardSettingsV2& settings) {
  const std::string path = KeyboardMappingFilePath();
  if (path.empty()) return false;
  VXmlPrefs prefs;
  if (!LoadPrefs(path, &prefs)) return false;

  VText comment;
  DialectComment(&comment);
  VText root;
  Ansi(kRootPath, &root);
  if (!prefs.SetComment(root, comment)) return false;
  prefs.SetLong("/KeyboardMapping/Version", settings.version);
  prefs.SetLong("/KeyboardMapping/Enable_Keyboard_Switching", settings.switchingEnabled);
  prefs.SetLong("/KeyboardMapping/KeyBoardSync", settings.keyboardSync);

  RemoveKeyboards(&prefs);
  VArrayListPtrOf<VXmlComplexNode*> nodes;
  for (int32_t i = 1; i <= settings.infos.GetCount(); ++i) {
    const VKeyboardInfo* info = settings.infos.GetAt(i);
    if (!info) continue;
    nodes.AddLast(new VXmlKeyboardMapping(info->keyboardName, info->keyboardId, info->dialectCode,
                                          info->dialectName, info->mappingMode));
  }
  if (nodes.GetCount() > 0) prefs.WriteComplexNodeList(kMappingPath, nodes);

  nodes.RemoveAll(false);
  prefs.Serialize(true);
  const TbxHandle out = prefs.GetOutput();
  if (!out) return false;
  TbxHandleLock(out);
  const bool ok = WriteFileBeside(path, TbxHandleDeref(out), size_t(TbxHandleGetSize(out)));
  TbxHandleUnlock(out);
  return ok;
}
