#include "language/documents/document_dialogs.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kernel/files/file_dialog_filter.h"
#include "kernel/files/vfile.h"
#include "kernel/system/vsystem.h"
#include "language/documents/file_types.h"
#include "language/documents/path_names.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/resource_access.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr OSType kAllFiles = TbxFourCC("????");
constexpr OSType kText = TbxFourCC("TEXT");
// Items of the file prompts list of the program's resource file.
constexpr int16_t kFilePrompts = 128;
constexpr int16_t kPromptChoose = 2, kPromptDataFile = 5, kPromptGenericType = 7,
                  kPromptSegment = 21;
// The four types of the '***+' code, in the program's resource file.
constexpr TbxResType kOfferedTypesResource = TbxFourCC("QzTY");

// What the open dialog offers for a code: entries of a label and a type
// ('????' every file, with its own label), and the prompt item.
struct Offer {
  std::vector<std::pair<std::string, OSType>> entries;
  int16_t promptItem = 0;
};

std::string Text(TbxConstPString s) {
  return s ? std::string(reinterpret_cast<const char*>(s + 1), s[0]) : std::string();
}

std::string ListItem(int16_t item) {
  unsigned char s[256];
  GetIndString(s, kFilePrompts, item);
  return Text(s);
}

// The extension and description of a type; a type the table does not know
// gets its first three characters in capitals and the generic description.
void TypeNames(OSType type, std::string* extension, std::string* description) {
  char ext[4] = {}, desc[33] = {};
  if (FindFileType(type, ext, desc)) {
    *extension = ext;
    *description = desc;
    return;
  }
  extension->clear();
  for (int shift = 24; shift >= 8; shift -= 8)
    extension->push_back(char(std::toupper(int((type >> shift) & 0xFF))));
  *description = ListItem(kPromptGenericType);
}

void AddType(Offer& offer, OSType type) {
  std::string extension, description;
  TypeNames(type, &extension, &description);
  offer.entries.emplace_back(description + " (*." + extension + ")", type);
}

void AddEveryFile(Offer& offer, const char* label) { offer.entries.emplace_back(label, kAllFiles); }

// The application's four types for '***+'; none when it has no such record.
bool AddApplicationTypes(Offer& offer) {
  const TbxHandle h = TbxResourceGet(kOfferedTypesResource, 0);
  if (!h || TbxHandleGetSize(h) < 16) return false;
  OSType types[4];
  std::memcpy(types, TbxHandleDeref(h), sizeof types);
  for (OSType t : types) AddType(offer, t);
  return true;
}

Offer OfferFor(OSType code) {
  Offer offer;
  switch (code) {
    case 0:
    case kEveryDocumentType: AddEveryFile(offer, "Custom"); return offer;
    case TbxFourCC("!!!!"):
      for (OSType t : {TbxFourCC("BAS5"), TbxFourCC("BASY")}) AddType(offer, t);
      return offer;
    case TbxFourCC("$$$$"):
      for (OSType t : {TbxFourCC("dat5"), TbxFourCC("dax5")}) AddType(offer, t);
      return offer;
    case TbxFourCC("////"):
      for (OSType t : {TbxFourCC("dat5"), TbxFourCC("data"), TbxFourCC("QzBK"), TbxFourCC("QzBL")})
        AddType(offer, t);
      offer.promptItem = kPromptChoose;
      return offer;
    case TbxFourCC("***+"):
      if (!AddApplicationTypes(offer)) AddEveryFile(offer, "Custom");
      return offer;
    case TbxFourCC("----"): AddType(offer, TbxFourCC("QzSE")); return offer;
    case TbxFourCC("WSDL"):
      AddEveryFile(offer, "Wsdl");
      AddType(offer, TbxFourCC("XML1"));
      return offer;
    case TbxFourCC("daxx"):
      AddType(offer, TbxFourCC("dax5"));
      offer.promptItem = kPromptSegment;
      return offer;
    case TbxFourCC("KLOG"):
      AddType(offer, code);
      offer.promptItem = kPromptChoose;
      return offer;
    default: break;
  }
  AddType(offer, code);
  for (OSType t : {TbxFourCC("QzUG"), TbxFourCC("EFRM"), TbxFourCC("PaTH"), TbxFourCC("RECH"),
                   TbxFourCC("TFRM")})
    if (code == t) AddEveryFile(offer, "Custom");
  return offer;
}

// The type whose extension a given path gets: the first a code offers.
OSType PathType(OSType code) {
  if (code == 0 || code == kEveryDocumentType) return kText;
  if (code == TbxFourCC("----")) return TbxFourCC("QzSE");
  for (const auto& [label, type] : OfferFor(code).entries)
    if (type != kAllFiles) return type;
  return code;
}

VText MacRomanText(const std::string& s) {
  VText text;
  text.FromCString(s.c_str(), kEncodingMacRoman);
  return text;
}

// The program's resource file is current for the length of a dialog.
class ApplicationFileCurrent {
 public:
  ApplicationFileCurrent() : before_(TbxResourceFileCurrent()) {
    if (AppResFileRef > 0) TbxResourceFileUse(AppResFileRef);
  }
  ~ApplicationFileCurrent() {
    if (before_ > 0) TbxResourceFileUse(before_);
  }

 private:
  int16_t before_;
};

void SetPath(TbxPString path, const std::string& native) {
  path[0] = uint8_t(native.size());
  std::memcpy(path + 1, native.data(), native.size());
}

void Fill(DocumentReply* reply, int16_t chosen, const TbxFileSpec& fileSpec) {
  if (!reply) return;
  reply->chosen = chosen;
  reply->folder = chosen ? int32_t(fileSpec.folder) : 0;
  reply->fileSpec = chosen ? fileSpec : TbxFileSpec{};
}

// The dialog's answer: the chosen file into path and reply, or nothing.
std::string& ChoiceRefused() {
  static std::string why;
  return why;
}

// What the person is told of a chosen file not taken; the reason comes
// first, as a long name would push it out of the alert.
std::string RefusalOf(const std::string& native, OSErr made) {
  const size_t slash = native.find_last_of('/');
  const std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
  if (native.size() > size_t(kDocumentPathMax))
    return "A path longer than " + std::to_string(kDocumentPathMax) +
           " characters cannot be used: \"" + name + "\".";
  return "The file cannot be named there (error " + std::to_string(made) + "): \"" + name + "\".";
}

void TakeChoice(VFile* chosen, TbxPString path, DocumentReply* reply) {
  std::unique_ptr<VFile> file(chosen);
  std::string native;
  if (file) {
    VText text;
    file->GetPath(&text);
    native.resize(size_t(text.GetLength()) * 4 + 1);
    text.ToCString(native.data(), int32_t(native.size()), kEncodingUtf8);
    native.resize(std::strlen(native.c_str()));
  }
  // Taken when the file layer can name it: an existing file, or a new one
  // in an existing folder.
  TbxFileSpec fileSpec;
  OSErr made = kBdNamErr;
  if (!native.empty() && native.size() <= size_t(kDocumentPathMax))
    made = TbxPathToFileSpec(native, &fileSpec);
  const bool taken = made == kNoErr || made == kFnfErr;
  ChoiceRefused() = taken || native.empty() ? std::string() : RefusalOf(native, made);
  SetPath(path, taken ? native : std::string());
  Fill(reply, taken ? 1 : 0, taken ? fileSpec : TbxFileSpec{});
}

// Puts "." and the extension on the path and the fileSpec's name, when
// both have room for it.
void AddExtension(TbxPString path, TbxFileSpec* fileSpec, const std::string& extension) {
  const std::string dotted = "." + extension;
  if (path[0] + dotted.size() > size_t(kDocumentPathMax) || fileSpec->name[0] + dotted.size() > 255)
    return;
  std::memcpy(path + 1 + path[0], dotted.data(), dotted.size());
  path[0] = uint8_t(path[0] + dotted.size());
  std::memcpy(fileSpec->name + 1 + fileSpec->name[0], dotted.data(), dotted.size());
  fileSpec->name[0] = uint8_t(fileSpec->name[0] + dotted.size());
}

// The fileSpec of a given path: what the file layer makes of it.
OSErr SpecOfPath(TbxPString path, TbxFileSpec* fileSpec) {
  if (path[0] > kDocumentPathMax) path[0] = uint8_t(kDocumentPathMax);
  return TbxPathToFileSpec(Text(path), fileSpec);
}

}  // namespace

int16_t DocumentGetDialog(TbxPString path, OSType type, DocumentReply* reply,
                          TbxConstPString initialName, TbxConstPString prompt,
                          const std::string* startFolder) {
  if (path[0] > 0) {
    TbxFileSpec fileSpec;
    SpecOfPath(path, &fileSpec);
    OSType fileType = 0, creator = 0;
    if (TbxFileGetInfo(fileSpec, &fileType, &creator) != kNoErr) {
      std::string extension, description;
      TypeNames(PathType(type), &extension, &description);
      AddExtension(path, &fileSpec, extension);
    }
    Fill(reply, 1, fileSpec);
    return 0;
  }
  ApplicationFileCurrent current;
  const Offer offer = OfferFor(type);
  VArrayString labels;
  VArrayLong codes;
  for (const auto& [label, code] : offer.entries) {
    labels.AppendString(MacRomanText(label), false);
    codes.AppendLong(int32_t(code), false);
  }
  VGetFileDialogFilter filter(labels, codes, kFilterCodesAreTypes);
  filter.SetText(MacRomanText(offer.promptItem ? ListItem(offer.promptItem) : Text(prompt)));
  filter.SetInitialName(MacRomanText(Text(initialName)));
  if (startFolder != nullptr && !startFolder->empty()) {
    VText start;
    start.FromCString(startFolder->c_str(), kEncodingUtf8);
    filter.SetStartFolder(start);
  }
  VFile* chosen = gSystem ? gSystem->AskOpenFile(&filter, nullptr) : nullptr;
  TakeChoice(chosen, path, reply);
  return path[0] > 0 ? filter.GetChosenEntry() : 0;
}

int16_t DocumentPutDialog(TbxPString path, TbxConstPString initialName, bool alwaysAsk, OSType type,
                          DocumentReply* reply, bool dataFileDescription, OSErr* error,
                          TbxConstPString prompt) {
  if (error) *error = kDocumentSpecNotMade;
  const OSType fileType = type == 0 ? kText : type;
  std::string extension, description;
  TypeNames(fileType, &extension, &description);
  if (path[0] > 0 && !alwaysAsk) {
    TbxFileSpec fileSpec;
    const OSErr made = SpecOfPath(path, &fileSpec);
    if (error) *error = made;
    if (type != 0 && !PathNameHasExtension(path)) AddExtension(path, &fileSpec, extension);
    Fill(reply, 1, fileSpec);
    return 0;
  }
  ApplicationFileCurrent current;
  VArrayString labels;
  VArrayLong codes;
  labels.AppendString(MacRomanText(description + " (*." + extension + ")"), false);
  codes.AppendLong(int32_t(fileType), false);
  const bool dataFile = fileType == kDataFileKind && dataFileDescription;
  if (dataFile) {
    // A new data file may also be made of segments: the second kind of the
    // list (answer 2) asks for the segment files instead of one name.
    std::string segmentExtension, segmentDescription;
    TypeNames(kSegmentFileKind, &segmentExtension, &segmentDescription);
    labels.AppendString(MacRomanText(segmentDescription + " (*." + segmentExtension + ")"), false);
    codes.AppendLong(int32_t(kSegmentFileKind), false);
  }
  VPutFileDialogFilter filter(labels, codes, kFilterCodesAreTypes, 0);
  filter.SetInitialName(MacRomanText(Text(initialName)));
  if (path[0] > 0) {
    unsigned char folder[256];
    SplitPathAtLastSeparator(path, folder, nullptr);
    VText start;
    start.FromCString(Text(folder).c_str(), kEncodingUtf8);
    filter.SetStartFolder(start);
  }
  // The data file's own prompt, where the resources give one.
  const std::string dataPrompt = dataFile ? ListItem(kPromptDataFile) : std::string();
  const VText promptText = MacRomanText(!dataPrompt.empty() ? dataPrompt : Text(prompt));
  VFile* chosen = gSystem ? gSystem->AskSaveFile(&filter, &promptText) : nullptr;
  TakeChoice(chosen, path, reply);
  return path[0] > 0 ? filter.GetChosenEntry() : 0;
}

const std::string& DocumentChoiceRefused() { return ChoiceRefused(); }
