// File-dialog filters: entries from lists of codes or from 'FGET' data, and
// the made-up types they register (layouts in file_dialog_filter.h).
#include "kernel/files/file_dialog_filter.h"

#include <cstring>

#include "kernel/files/resource_file.h"
#include "kernel/system/vsystem.h"

namespace {

constexpr TbxResType kFgetResource = 0x46474554;  // 'FGET'
constexpr OSType kGripType = 0x67726970;          // 'grip': its further codes are not read
constexpr int32_t kFgetHeadBytes = 42;
constexpr int32_t kFgetLabelBytes = 32;
constexpr int32_t kFgetEntryHeadBytes = 38;  // label, main type, count
// Option n (1-8) of the 'FGET' flag bits 0-7.
constexpr int32_t kOptionOfBit[8] = {1, 4, 2, 3, 5, 6, 7, 8};

int16_t LoadWord(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

uint32_t LoadLong(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// A length-prefixed text in a field of fieldBytes bytes, its length cut to
// the field.
void LoadFieldText(const uint8_t* field, int32_t fieldBytes, VString* out) {
  uint8_t text[256];
  const int32_t length = field[0] < fieldBytes - 1 ? field[0] : fieldBytes - 1;
  text[0] = uint8_t(length);
  std::memcpy(text + 1, field + 1, size_t(length));
  out->FromMacPString(text);
}

bool IsRegistered(OSType type) { return gSystem && gSystem->IsRegisteredType(type); }

void RemoveMadeUpTypes(VArrayLong* madeUp) {
  for (int32_t i = 1; gSystem && i <= madeUp->GetCount(); ++i) {
    gSystem->RemoveFileType(OSType(madeUp->GetLong(i)));
  }
  madeUp->SetCount(0);
}

}  // namespace

// ----- VFileFilter ------------------------------------------------------------

VFileFilter::VFileFilter(const VString& label, OSType type, int32_t extra) {
  label_.AssignString(label);
  if (type != 0) AddType(type, extra);
  defaultType_ = type;
}

VFileFilter::VFileFilter(const char* ansiLabel, OSType type, int32_t extra) {
  label_.FromAnsiCString(ansiLabel ? ansiLabel : "");
  if (type != 0) AddType(type, extra);
  defaultType_ = type;
}

void VFileFilter::AddType(OSType type, int32_t extra) {
  if (IsRegistered(type)) {
    types_.AppendLong(int32_t(type), false);
    extras_.AppendLong(extra, false);
  }
  if (defaultType_ == 0) defaultType_ = type;
}

OSType VFileFilter::GetType(int32_t index) const {
  return index >= 1 ? OSType(types_.GetLong(index)) : 0;
}

int32_t VFileFilter::GetExtra(int32_t index) const {
  return index >= 1 ? extras_.GetLong(index) : 0;
}

// ----- VFileDialogFilter ------------------------------------------------------

VFileDialogFilter::~VFileDialogFilter() {
  delete text1_;
  delete text2_;
  entries_.RemoveAll(false);
}

void VFileDialogFilter::SetText(const VString& title) { title_.AssignString(title); }

void VFileDialogFilter::SetTexts(const VString& text1, const VString& text2) {
  delete text1_;
  delete text2_;
  text1_ = nullptr;
  text2_ = nullptr;
  if (text1.GetLength() > 0) text1_ = new VStr<80>(text1);
  if (text2.GetLength() > 0) text2_ = new VStr<80>(text2);
}

bool VFileDialogFilter::GetText(int32_t which, VString* out) const {
  const VStr<80>* text = which == 1 ? text1_ : which == 2 ? text2_ : nullptr;
  if (!text) return false;
  out->AssignString(*text);
  return true;
}

VFileFilter* VFileDialogFilter::GetFilter(int32_t index) const { return entries_.GetAt(index); }

VFileFilter* VFileDialogFilter::GetCurrentFilter() const {
  return GetFilter(chosenEntry_ != 0 ? chosenEntry_ : defaultEntry_);
}

void VFileDialogFilter::AddFilter(VFileFilter* entry) {
  if (entries_.AddLast(entry) < 0) delete entry;
}

bool VFileDialogFilter::GetOption(int32_t option) const {
  return option >= 1 && option <= 8 && options_[option - 1];
}

OSType VFileDialogFilter::TypeForFilterCode(OSType code, VArrayLong* madeUp) {
  if (!gSystem) return 0;
  OSType type = gSystem->GetTypeForCode(code, false, nullptr);
  if (type == 0) {
    type = gSystem->NewTypeForCode(code);
    if (type != 0) madeUp->AppendLong(int32_t(type), false);
  }
  return type;
}

void VFileDialogFilter::FillFromLists(const VArrayString& labels, const VArrayLong& codes,
                                      int16_t mode, bool openDialog, int32_t extra,
                                      VArrayLong* madeUp) {
  for (int32_t i = 1; i <= labels.GetCount(); ++i) {
    VText label;
    labels.GetString(&label, nullptr, i);
    OSType code = OSType(codes.GetLong(i));
    OSType type = code;
    if (openDialog && code == kAllFilesType) {
      type = kAllFilesType;
    } else if (mode == kFilterCodesAreFilterCodes) {
      type = TypeForFilterCode(code, madeUp);
    } else if (mode == kFilterCodesAreExtensions) {
      VSystem::NormalizeExtension(&code);
      type = gSystem ? gSystem->GetTypeForExtension(code) : 0;
      if (type == 0 && gSystem) {
        type = gSystem->NewTypeForExtension(code);
        if (type != 0) madeUp->AppendLong(int32_t(type), false);
      }
    }
    AddFilter(new VFileFilter(label, type, openDialog ? 0 : extra));
  }
  defaultEntry_ = 1;
}

void VFileDialogFilter::FillFromFget(const uint8_t* data, int32_t size, VArrayLong* madeUp) {
  if (!data || size < kFgetHeadBytes) return;
  for (int32_t bit = 0; bit < 8; ++bit) {
    options_[kOptionOfBit[bit] - 1] = (data[0] >> bit) & 1;
  }
  value1_ = LoadWord(data + 2);
  value2_ = LoadWord(data + 4);
  LoadFieldText(data + 6, kFgetLabelBytes, &title_);
  const int16_t defaultEntry = LoadWord(data + 38);
  const int16_t count = LoadWord(data + 40);

  int32_t at = kFgetHeadBytes;
  for (int32_t entry = 0; entry < count && size - at >= kFgetEntryHeadBytes; ++entry) {
    const uint8_t* head = data + at;
    const OSType mainType = LoadLong(head + kFgetLabelBytes);
    const int16_t codeCount = LoadWord(head + kFgetLabelBytes + 4);
    // The entry is read only when the data holds it whole.
    if (codeCount < 0 || int64_t(codeCount) * 4 > size - at - kFgetEntryHeadBytes) break;
    VStr<31> label;
    LoadFieldText(head, kFgetLabelBytes, &label);
    auto* filter = new VFileFilter(label, mainType, 0);
    // The further codes of a 'grip' entry are stepped over, not read.
    for (int32_t i = 0; mainType != kGripType && i < codeCount; ++i) {
      const OSType code = LoadLong(head + kFgetEntryHeadBytes + 4 * i);
      filter->AddType(IsRegistered(code) ? code : TypeForFilterCode(code, madeUp), 0);
    }
    AddFilter(filter);
    at += kFgetEntryHeadBytes + 4 * codeCount;
  }
  defaultEntry_ = defaultEntry >= 0 && defaultEntry <= GetFilterCount() ? defaultEntry : 1;
}

// ----- The open and save filters ----------------------------------------------

VGetFileDialogFilter::VGetFileDialogFilter(const VArrayString& labels, const VArrayLong& codes,
                                           int16_t mode) {
  FillFromLists(labels, codes, mode, true, 0, &madeUp_);
}

VGetFileDialogFilter::VGetFileDialogFilter(VResourceFile* file, int16_t id) {
  const TbxHandle h = file ? file->GetResource(kFgetResource, id, nullptr) : TbxHandle{};
  if (!h) return;
  const int32_t size = file->GetResourceSize(h);
  const auto* data = static_cast<const uint8_t*>(file->LockResource(h));
  FillFromFget(data, size, &madeUp_);
  file->UnlockResource(h);
  file->ReleaseHandle(h);
}

VGetFileDialogFilter* VGetFileDialogFilter::NewFromFgetData(const void* fgetData, int32_t size) {
  auto* filter = new VGetFileDialogFilter();
  filter->FillFromFget(static_cast<const uint8_t*>(fgetData), size, &filter->madeUp_);
  return filter;
}

VGetFileDialogFilter::~VGetFileDialogFilter() { RemoveMadeUpTypes(&madeUp_); }

void VGetFileDialogFilter::AddMadeUpType(OSType type) { madeUp_.AppendLong(int32_t(type), false); }

VPutFileDialogFilter::VPutFileDialogFilter(const VArrayString& labels, const VArrayLong& codes,
                                           int16_t mode, int32_t extra) {
  FillFromLists(labels, codes, mode, false, extra, &madeUp_);
}

VPutFileDialogFilter::~VPutFileDialogFilter() { RemoveMadeUpTypes(&madeUp_); }

void VPutFileDialogFilter::AddMadeUpType(OSType type) { madeUp_.AppendLong(int32_t(type), false); }
