// Font families: the two name lists of the system object and the global
// sorted list of font records.
#include <strings.h>

#include <cstring>

#include "kernel/system/vsystem.h"
#include "kernel/containers/varray_types.h"
#include "kernel/values/varray_value.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int32_t kFaceNameMax = 31;

// Face names compare as ANSI text without regard to the case of A-Z.
int32_t CompareFaceNames(const char* a, const char* b) {
  const int c = strncasecmp(a, b, sizeof(VFontRecord::faceName));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The font records: each a fixed block (so that FindFontInfo's answer stays
// valid until DeleteFontRecords), their addresses ordered by face name once
// InitFontsAndPrinter has sorted them.
class FontRecordArray : public VPtrArray {
 public:
  FontRecordArray() : VPtrArray(8) {}
  ~FontRecordArray() override {
    Lock();
    auto* records = static_cast<VFontRecord**>(GetData());
    for (int32_t i = 0; records && i < GetCount(); ++i) TbxPtrDispose(records[i]);
    Unlock();
  }
  int32_t Compare(const void* a, const void* b) override {
    return CompareFaceNames((*static_cast<VFontRecord* const*>(a))->faceName,
                            (*static_cast<VFontRecord* const*>(b))->faceName);
  }
  VFontRecord* RecordAt(int32_t index) {
    VFontRecord* record = nullptr;
    GetAt(index, &record);
    return record;
  }
  // A new record holding a copy of record, added at index (appended for a
  // negative one); null when memory fails.
  VFontRecord* AddCopy(const VFontRecord& record, int32_t index) {
    auto* copy = static_cast<VFontRecord*>(TbxPtrNew(int32_t(sizeof(VFontRecord))));
    if (!copy) return nullptr;
    *copy = record;
    const bool added = index < 0 ? Append(&copy) >= 0 : InsertAt(&copy, index);
    if (!added) {
      TbxPtrDispose(copy);
      return nullptr;
    }
    return copy;
  }
};

FontRecordArray* gFontRecords = nullptr;

FontRecordArray* FontRecords() {
  if (!gFontRecords) gFontRecords = new FontRecordArray();
  return gFontRecords;
}

// The binary search over the sorted records: true with *at at the record of
// the name, else false with *at where it would go.
bool SearchRecords(const char* name, int32_t* at) {
  FontRecordArray* records = FontRecords();
  int32_t low = 0;
  int32_t high = records->GetCount();
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    const int32_t c = CompareFaceNames(records->RecordAt(middle)->faceName, name);
    if (c == 0) {
      *at = middle;
      return true;
    }
    if (c < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  *at = low;
  return false;
}

// Whether a record of the face name was added already (before sorting).
bool HasRecord(const char* name) {
  FontRecordArray* records = FontRecords();
  for (int32_t i = 0; i < records->GetCount(); ++i) {
    if (CompareFaceNames(records->RecordAt(i)->faceName, name) == 0) return true;
  }
  return false;
}

struct EnumerationState {
  VArrayString* all;
  VArrayString* scalable;
  bool printer;
};

void AddFamily(const VFontRecord& given, void* context) {
  auto* state = static_cast<EnumerationState*>(context);
  VFontRecord record = given;
  record.faceName[kFaceNameMax] = 0;
  if (state->printer && HasRecord(record.faceName)) return;
  if (!FontRecords()->AddCopy(record, -1)) return;
  VStr<63> name;
  name.FromAnsiCString(record.faceName);
  state->all->AppendString(name, false);
  if (record.outputPrecision >= 2) state->scalable->AppendString(name, false);
}

}  // namespace

void VSystem::DeleteFontLists() {
  delete allFonts_;
  delete scalableFonts_;
  allFonts_ = nullptr;
  scalableFonts_ = nullptr;
}

void VSystem::InitFontsAndPrinter() {
  DeleteFontLists();
  DeleteFontRecords();
  allFonts_ = new VArrayString();
  scalableFonts_ = new VArrayString();

  const VSystemHooks& hooks = GetSystemHooks();
  if (hooks.enumerate_fonts) {
    EnumerationState state{allFonts_, scalableFonts_, false};
    hooks.enumerate_fonts(false, AddFamily, &state);
    state.printer = true;
    hooks.enumerate_fonts(true, AddFamily, &state);
  }
  allFonts_->Sort(false);
  scalableFonts_->Sort(false);
  FontRecords()->Sort(true);
}

const VArrayString* VSystem::GetFontNames(bool all) const {
  return all ? allFonts_ : scalableFonts_;
}

VFontRecord* FindFontInfo(const char* faceName, bool create) {
  char name[kFaceNameMax + 1] = {};
  std::strncpy(name, faceName ? faceName : "", kFaceNameMax);
  int32_t at = 0;
  if (SearchRecords(name, &at)) return FontRecords()->RecordAt(at);
  if (!create) return nullptr;
  VFontRecord record{};
  std::memcpy(record.faceName, name, sizeof name);
  return FontRecords()->AddCopy(record, at);
}

void DeleteFontRecords() {
  delete gFontRecords;
  gFontRecords = nullptr;
}
