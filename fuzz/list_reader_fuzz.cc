// Fuzz target: hierarchical lists read from stored bytes, as a choice list's
// 'List' resource holds them (LIST_BLOB 0) or as a BLOB holds one after its
// 'BLLS' tag (LIST_BLOB 1).  Whatever is read is freed without a leak, and a
// list read without error is written again and read back to the same bytes.
#include <cstdlib>
#include <cstring>

#include "commands/blob/blob_stream.h"
#include "commands/lists/choice_lists.h"
#include "commands/lists/hlist.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/swap_template.h"

#ifndef LIST_BLOB
#define LIST_BLOB 0
#endif

namespace {

// The two templates of the list layout, as the project's template file has them.
const char kTemplates[] = R"(
ChoiceListItem 130
Longs [2]
Bytes [40]
Shorts
EndTemplate

ChoiceListHeader 131
Bytes [32]
Longs
Bytes [2]
Shorts
Longs
EndTemplate
)";

TbxHandle Write(const HListRec* list) {
  BlobWriter w;
  BlobWriterOpen(&w, 1, 1);
  if (LIST_BLOB) BlobWriterAppendLong(&w, int32_t(TbxFourCC("BLLS")));
  ChoiceListWriteHeader(&w, list);
  ChoiceListWriteItems(&w, list->rootItem);
  if (w.error != 0) {
    BlobWriterDispose(&w);
    return TbxHandle{};
  }
  return BlobWriterDetach(&w);
}

// Reads a list from the handle into a new record; null when it failed.
HListRec* Read(TbxHandle h, int32_t* end) {
  BlobReader r;
  BlobReaderOpen(&r, 1, h);
  int16_t err = 0;
  if (LIST_BLOB) {
    const int32_t tag = BlobReaderReadLong(&r, &err);
    if (err != 0 || (tag != int32_t(TbxFourCC("BLLS")) && tag != int32_t(TbxFourCC("SLLB"))))
      return nullptr;
  }
  auto* list = new HListRec;
  HListInit(list, false, 255);
  err = ChoiceListReadHeader(&r, list, true);
  if (err == 0) {
    TbxHandle last{};
    list->rootItem = ChoiceListReadItems(list, &r, &last, &err);
    list->lastRootItem = last;
    HListEnsureBuilt(list);
  }
  *end = BlobReaderGetPosition(&r);
  if (err != 0) {
    HListDispose(list);
    delete list;
    return nullptr;
  }
  return list;
}

bool Same(TbxHandle a, TbxHandle b) {
  const int32_t n = TbxHandleGetSize(a);
  return n == TbxHandleGetSize(b) &&
         (n == 0 || std::memcmp(TbxHandleDeref(a), TbxHandleDeref(b), size_t(n)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool loaded =
      LoadSwapTemplatesFromText(kTemplates, int32_t(sizeof kTemplates - 1)) == 0;
  if (!loaded) std::abort();
  if (size > 200000) return 0;
  const TbxHandle input = TbxHandleNew(int32_t(size));
  if (size > 0) std::memcpy(TbxHandleDeref(input), data, size);
  int32_t end = 0;
  HListRec* list = Read(input, &end);
  if (list != nullptr) {
    const TbxHandle first = Write(list);
    HListRec* again = first ? Read(first, &end) : nullptr;
    if (first && again == nullptr) std::abort();
    if (again != nullptr) {
      const TbxHandle second = Write(again);
      if (!second || !Same(first, second)) std::abort();
      TbxHandleDispose(second);
      HListDispose(again);
      delete again;
    }
    if (first) TbxHandleDispose(first);
    HListDispose(list);
    delete list;
  }
  TbxHandleDispose(input);
  return 0;
}
