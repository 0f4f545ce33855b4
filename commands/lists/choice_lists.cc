// Choice lists: the directory 'LEQz' 0 and the 'List' resources of the
// structure (layouts in choice_lists.h).
#include "commands/lists/choice_lists.h"

#include <algorithm>
#include <cstring>

#include "commands/lists/hlist_walk.h"
#include "language/runtime/runtime_files.h"
#include "language/tokens/name_tables.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

constexpr int32_t kDirectoryHead = 6;
constexpr int32_t kEntryBytes = 34;
constexpr int32_t kEntryNameBytes = 32;
constexpr int32_t kDirectorySlack = 4;
constexpr int32_t kItemNameAt = 10;
constexpr int32_t kItemNameBytes = 36;
constexpr int16_t kParamError = -50;
constexpr int16_t kMemoryError = -108;

// Runs f with the structure as the current resource file; the file that was
// current is current again afterwards.  Without an open structure f runs on
// nothing and answers as its calls do without a file.
template <class F>
auto WithStructure(F f) {
  const int16_t before = PseudoCurResFile();
  if (gDatabaseFiles.structureRef != 0) PseudoUseResFile(gDatabaseFiles.structureRef);
  auto result = f();
  if (before != 0) PseudoUseResFile(before);
  return result;
}

int16_t Get16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
int32_t Get32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void Put16(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }
void Put32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }

// The directory of the current file and its count; count -1 when it is
// missing or its count does not fit in its size.
struct Directory {
  TbxHandle handle{};
  int32_t count = -1;
};

Directory CurrentDirectory() {
  Directory d;
  d.handle = PseudoGet1Resource(kChoiceListDirectoryType, 0);
  if (!d.handle) return d;
  const int32_t size = TbxHandleGetSize(d.handle);
  if (size < kDirectoryHead) return d;
  const int16_t n = Get16(static_cast<const uint8_t*>(TbxHandleDeref(d.handle)));
  if (n < 0 || kDirectoryHead + int64_t(kEntryBytes) * n > size) return d;
  d.count = n;
  return d;
}

// Entry i (0-based) of a directory whose count was checked.
const uint8_t* EntryAt(const Directory& d, int32_t i) {
  return static_cast<const uint8_t*>(TbxHandleDeref(d.handle)) + kDirectoryHead + kEntryBytes * i;
}

// A name cut to the 31 characters a directory entry holds.
void CutName(TbxConstPString name, unsigned char out[32]) {
  const int32_t n = std::min<int32_t>(name != nullptr ? name[0] : 0, kChoiceListNameLength);
  out[0] = uint8_t(n);
  if (n > 0) std::memcpy(out + 1, name + 1, size_t(n));
}

void EntryName(const uint8_t* entry, unsigned char out[32]) { CutName(entry, out); }

int16_t IndexOfName(TbxConstPString name) {
  unsigned char wanted[32];
  CutName(name, wanted);
  const Directory d = CurrentDirectory();
  for (int32_t i = 0; i < d.count; ++i) {
    unsigned char entry[32];
    EntryName(EntryAt(d, i), entry);
    if (CompareVariableNames(wanted, entry) == 0) return int16_t(i + 1);
  }
  return 0;
}

int16_t IndexOfNumber(int16_t number) {
  const Directory d = CurrentDirectory();
  for (int32_t i = 0; i < d.count; ++i)
    if (Get16(EntryAt(d, i) + kEntryNameBytes) == number) return int16_t(i + 1);
  return 0;
}

int16_t NumberAt(int16_t index) {
  const Directory d = CurrentDirectory();
  if (index < 1 || index > d.count) return -1;
  return Get16(EntryAt(d, index - 1) + kEntryNameBytes);
}

// ---- items ----

int16_t WriteChain(BlobWriter* w, TbxHandle first, int32_t depth) {
  if (depth > kChoiceListMaxDepth) return kParamError;
  for (TbxHandle h = first; h; h = HListItemOf(h)->next) {
    const HListItem* item = HListItemOf(h);
    uint8_t record[kChoiceListItemBytes] = {};
    Put32(record, item->key);
    Put32(record + 4, item->reference);
    record[8] = item->style;
    record[9] = item->editable;
    const TbxHandle children = hlist::ChildChain(h);
    const bool longName = item->text[0] > kChoiceListNameLength;
    if (!longName) std::memcpy(record + kItemNameAt, item->text, size_t(item->text[0]) + 1);
    record[46] = children ? 1 : 0;
    record[47] = longName ? 1 : 0;
    unsigned char text[256];
    std::memcpy(text, item->text, size_t(item->text[0]) + 1);
    BlobWriterAppendShort(w, 1);
    BlobWriterAppendSwapped(w, record, kChoiceListItemBytes, kChoiceListItemTemplate);
    if (longName) BlobWriterAppendPString(w, text);
    if (w->error != 0) return w->error;
    if (children) {
      if (const int16_t err = WriteChain(w, children, depth + 1); err != 0) return err;
    }
  }
  return BlobWriterAppendShort(w, 0);
}

TbxHandle ReadChain(HListRec* list, BlobReader* r, int32_t depth, TbxHandle* last, int16_t* error) {
  TbxHandle head{}, tail{};
  *error = 0;
  for (;;) {
    int16_t err = 0;
    const int16_t marker = BlobReaderReadShort(r, &err);
    if (err != 0) {
      *error = err;
      break;
    }
    if (marker == 0) break;
    if (marker != 1) {
      *error = kChoiceListDamaged;
      break;
    }
    uint8_t record[kChoiceListItemBytes];
    if ((err = BlobReaderReadSwapped(r, record, kChoiceListItemBytes, kChoiceListItemTemplate))) {
      *error = err;
      break;
    }
    unsigned char name[256];
    if (record[47] != 0) {
      if ((err = BlobReaderReadPString(r, name))) {
        *error = err;
        break;
      }
    } else {
      const int32_t n = std::min<int32_t>(record[kItemNameAt], kItemNameBytes - 1);
      name[0] = uint8_t(n);
      std::memcpy(name + 1, record + kItemNameAt + 1, size_t(n));
    }
    const int32_t reference = Get32(record + 4);
    const TbxHandle item = HListAppendItem(list, name, int16_t(reference), 0, 0, 0, false, false,
                                           record[8], &head, &tail);
    if (!item) {
      *error = kMemoryError;
      break;
    }
    HListItem* it = HListItemOf(item);
    it->reference = reference;
    it->key = Get32(record);
    it->editable = record[9] != 0 ? 1 : 0;
    if (record[46] != 0) {
      if (depth + 1 > kChoiceListMaxDepth) {
        *error = kChoiceListDamaged;
        break;
      }
      TbxHandle childLast{};
      const TbxHandle children = ReadChain(list, r, depth + 1, &childLast, &err);
      HListItemOf(item)->firstChild = children;
      if (err != 0) {
        *error = err;
        break;
      }
    }
  }
  if (last != nullptr) *last = tail;
  return head;
}

int16_t WriteHeader(BlobWriter* w, const HListRec* list) { return ChoiceListWriteHeader(w, list); }

// The bytes of an empty list: a header and the top level's 0.
TbxHandle EmptyListData() {
  HListRec list;
  HListInit(&list, false, 255);
  BlobWriter w;
  BlobWriterOpen(&w, 1, 1);
  WriteHeader(&w, &list);
  BlobWriterAppendShort(&w, 0);
  HListDispose(&list);
  if (w.error != 0) {
    BlobWriterDispose(&w);
    return TbxHandle{};
  }
  return BlobWriterDetach(&w);
}

}  // namespace

int16_t ChoiceListWriteHeader(BlobWriter* w, const HListRec* list) {
  uint8_t header[kChoiceListHeaderBytes] = {};
  Put32(header + 32, list->expandPicture);
  header[36] = 255;
  header[37] = list->editable;
  Put16(header + 38, list->minRowHeight);
  return BlobWriterAppendSwapped(w, header, kChoiceListHeaderBytes, kChoiceListHeaderTemplate);
}

int16_t ChoiceListReadHeader(BlobReader* r, HListRec* list, bool apply) {
  uint8_t header[kChoiceListHeaderBytes];
  const int16_t err =
      BlobReaderReadSwapped(r, header, kChoiceListHeaderBytes, kChoiceListHeaderTemplate);
  if (err != 0) return err;
  list->expandPicture = Get32(header + 32);
  list->minRowHeight = Get16(header + 38);
  if (apply) list->editable = header[37] != 0 ? 1 : 0;
  return 0;
}

int16_t FindChoiceListIndex(TbxConstPString name) {
  return WithStructure([&] { return IndexOfName(name); });
}

int16_t FindChoiceListId(TbxConstPString name) {
  return WithStructure([&] { return NumberAt(IndexOfName(name)); });
}

int16_t FindChoiceListIndexById(int16_t number) {
  return WithStructure([&] { return IndexOfNumber(number); });
}

TbxHandle GetChoiceListResource(unsigned char* name, int16_t* number, bool* locked) {
  if (locked != nullptr) *locked = false;
  return WithStructure([&]() -> TbxHandle {
    if (name[0] != 0) {
      const int16_t index = IndexOfName(name);
      if (index == 0) {
        *number = 0;
        return TbxHandle{};
      }
      *number = NumberAt(index);
    } else {
      const int16_t index = IndexOfNumber(*number);
      name[0] = 0;
      if (index != 0) {
        const Directory d = CurrentDirectory();
        EntryName(EntryAt(d, index - 1), name);
      }
    }
    return PseudoGet1Resource(kChoiceListType, *number);
  });
}

int16_t AddChoiceList(TbxHandle data, TbxConstPString name, int16_t* number, int16_t* index) {
  return WithStructure([&]() -> int16_t {
    Directory d = CurrentDirectory();
    if (!d.handle) return ResErrorCode != 0 ? ResErrorCode : int16_t(kPseudoErrNotFound);
    if (d.count < 0 || d.count >= INT16_MAX) return kChoiceListDamaged;
    const int32_t oldSize = TbxHandleGetSize(d.handle);
    const int32_t needed = kDirectoryHead + kEntryBytes * (d.count + 1) + kDirectorySlack;
    if (needed > oldSize) {
      TbxHandleSetSize(d.handle, needed);
      if (TbxHandleGetSize(d.handle) != needed) return kMemoryError;
    }
    if (*number == 0 || *number == -1) {
      *number = PseudoUniqueID(kChoiceListType);
    } else if (const TbxHandle old = PseudoGet1Resource(kChoiceListType, *number)) {
      PseudoResourcePurgeable(old);
      *number = PseudoUniqueID(kChoiceListType);
    }
    if (const OSErr err = PseudoAddResource(data, kChoiceListType, *number); err != 0) {
      if (needed > oldSize) TbxHandleSetSize(d.handle, oldSize);
      return err;
    }
    auto* p = static_cast<uint8_t*>(TbxHandleDeref(d.handle));
    Put16(p, int16_t(d.count + 1));
    Put32(p + 2, Get32(p + 2) + 1);
    uint8_t* entry = p + kDirectoryHead + kEntryBytes * d.count;
    std::memset(entry, 0, kEntryBytes);
    CutName(name, entry);
    Put16(entry + kEntryNameBytes, *number);
    if (index != nullptr) *index = int16_t(d.count + 1);
    PseudoChangedResource(d.handle);
    OSErr err = PseudoWriteResource(d.handle);
    if (err == 0 && gDatabaseFiles.structureRef != 0)
      err = PseudoUpdateResFile(gDatabaseFiles.structureRef);
    // Not written: nothing of it stays for a later update to write, and the
    // data is the caller's again.
    if (err != 0) TakeBackChoiceList(*number, data);
    return err;
  });
}

void TakeBackChoiceList(int16_t number, TbxHandle keep) {
  WithStructure([&] {
    if (keep) PseudoReleaseResource(keep);
    PseudoRemoveResourceByID(kChoiceListType, number, true);
    const int16_t index = IndexOfNumber(number);
    const Directory d = CurrentDirectory();
    if (index < 1 || index > d.count) return 0;
    auto* p = static_cast<uint8_t*>(TbxHandleDeref(d.handle));
    uint8_t* entry = p + kDirectoryHead + kEntryBytes * (index - 1);
    std::memmove(entry, entry + kEntryBytes, size_t(kEntryBytes) * size_t(d.count - index));
    Put16(p, int16_t(d.count - 1));
    PseudoChangedResource(d.handle);
    return 0;
  });
}

int16_t ChoiceListCreate(TbxConstPString name, int16_t* number, int16_t* index) {
  const TbxHandle data = EmptyListData();
  if (!data) return kMemoryError;
  *number = 0;
  const int16_t err = AddChoiceList(data, name, number, index);
  if (err != 0) TbxHandleDispose(data);
  return err;
}

int16_t ChoiceListWriteItems(BlobWriter* writer, TbxHandle first) {
  return WriteChain(writer, first, 0);
}

TbxHandle ChoiceListReadItems(HListRec* list, BlobReader* reader, TbxHandle* last, int16_t* error) {
  return ReadChain(list, reader, 0, last, error);
}

int16_t LoadChoiceList(int16_t number, HListRec* list, bool apply) {
  HListClear(list);
  const TbxHandle h = WithStructure([&] { return PseudoGet1Resource(kChoiceListType, number); });
  if (!h) return ResErrorCode != 0 ? ResErrorCode : int16_t(kPseudoErrNotFound);
  PseudoResourceNoPurge(h);
  BlobReader r;
  BlobReaderOpen(&r, 1, h);
  int16_t err = ChoiceListReadHeader(&r, list, apply);
  if (err == 0) {
    list->laidOut = 0;
    TbxHandle last{};
    list->rootItem = ReadChain(list, &r, 0, &last, &err);
    list->lastRootItem = last;
    list->dirty = 1;
    HListEnsureBuilt(list);
    if (list->count > 0 && HListGetItem(list, 1)) {
      list->selected = 1;
      HListItemOf(HListGetItem(list, 1))->selected = 1;
    }
  }
  PseudoResourcePurgeable(h);
  return err;
}

int16_t SaveChoiceList(int16_t number, HListRec* list) {
  BlobWriter w;
  BlobWriterOpen(&w, 1, 1);
  int16_t err = w.error;
  if (err == 0) err = WriteHeader(&w, list);
  if (err == 0) err = ChoiceListWriteItems(&w, list->rootItem);
  if (err != 0) {
    BlobWriterDispose(&w);
    return err;
  }
  const TbxHandle data = BlobWriterDetach(&w);
  // The add replaces the old 'List' in place, and only once the new bytes
  // have their room in the file: an add that fails leaves the old one whole.
  // An update that fails puts the old bytes back (or takes the new list out),
  // so that no later update writes the list the user was told is not saved.
  err = WithStructure([&]() -> int16_t {
    TbxHandle oldCopy{};
    if (const TbxHandle old = PseudoGet1Resource(kChoiceListType, number)) {
      const int32_t size = TbxHandleGetSize(old);
      oldCopy = TbxHandleNew(size);
      if (!oldCopy || TbxHandleGetSize(oldCopy) != size) {
        if (oldCopy) TbxHandleDispose(oldCopy);
        TbxHandleDispose(data);
        return kMemoryError;
      }
      if (size > 0) std::memcpy(TbxHandleDeref(oldCopy), TbxHandleDeref(old), size_t(size));
    }
    if (const OSErr e = PseudoAddResource(data, kChoiceListType, number); e != 0) {
      TbxHandleDispose(data);
      if (oldCopy) TbxHandleDispose(oldCopy);
      return e;
    }
    const int16_t e = gDatabaseFiles.structureRef != 0
                          ? PseudoUpdateResFile(gDatabaseFiles.structureRef)
                          : int16_t(0);
    if (e == 0) {
      if (oldCopy) TbxHandleDispose(oldCopy);
    } else if (oldCopy) {
      if (PseudoAddResource(oldCopy, kChoiceListType, number) != 0) TbxHandleDispose(oldCopy);
    } else {
      PseudoRemoveResource(data);
    }
    return e;
  });
  FlushAllVolumes();
  return err;
}
