#include "gui/clipboard/scrap.h"

#include <new>

#include "kernel/containers/memory_mgr.h"
#include "kernel/system/framework_neighbours.h"
#include "kernel/values/vstring.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_memory.h"

namespace {

TbxHandle NewTemporaryHandle() {
  if (gMemoryMgr != nullptr) return gMemoryMgr->NewHandle(0);
  return TbxHandleNew(0);
}

void DisposeTemporaryHandle(TbxHandle h) {
  if (gMemoryMgr != nullptr) gMemoryMgr->DisposeHandle(h);
  else TbxHandleDispose(h);
}

// Puts the handle's bytes, locked while they are read.
bool PutHandle(VScrap& scrap, OSType type, TbxHandle h) {
  const uint8_t state = TbxHandleGetState(h);
  TbxHandleLock(h);
  const bool put = scrap.PutFlavor(type, TbxHandleDeref(h), TbxHandleGetSize(h));
  TbxHandleSetState(h, state);
  return put;
}

}  // namespace

bool VScrap::PutText(const VString& text) {
  const TbxHandle h = NewTemporaryHandle();
  if (!h) return false;
  text.ToHandle(h, kEncodingUtf16, false);
  PutHandle(*this, TbxFourCC("utxt"), h);
  text.ToHandle(h, kEncodingMacRoman, false);
  PutHandle(*this, TbxFourCC("TEXT"), h);
  DisposeTemporaryHandle(h);
  return true;
}

VClipScrap::VClipScrap() {
  flavors_.push_back(Flavor{TbxFourCC("TEXT"), 1, 0});
  flavors_.push_back(Flavor{TbxFourCC("PICT"), 1, 0});
}

VClipScrap::~VClipScrap() = default;

void VClipScrap::AddFlavor(OSType type) {
  for (Flavor& f : flavors_) {
    if (f.type == type) {
      ++f.useCount;
      return;
    }
  }
  flavors_.push_back(Flavor{type, 1, 0});
}

int32_t VClipScrap::UpdateAvailable() {
  int32_t count = 0;
  for (Flavor& f : flavors_) {
    f.available = HasFlavor(f.type) ? 1 : 0;
    count += f.available;
  }
  return count;
}

bool VClipScrap::HasFlavor(OSType type) { return GetFlavorSize(type) > 0; }

int32_t VClipScrap::GetFlavorSize(OSType type) {
  int32_t offset = 0;
  return TbxClipboardGet(TbxHandle{}, type, &offset);
}

TbxHandle VClipScrap::GetFlavorData(OSType type) {
  const int32_t length = GetFlavorSize(type);
  if (length < 0) return TbxHandle{};
  const TbxHandle h = TbxHandleNew(length);
  if (!h) return h;
  int32_t offset = 0;
  if (TbxClipboardGet(h, type, &offset) < 0) {
    TbxHandleDispose(h);
    return TbxHandle{};
  }
  return gMemoryMgr != nullptr ? gMemoryMgr->PrepareHandle(h, false) : h;
}

bool VClipScrap::PutFlavor(OSType type, const void* data, int32_t length) {
  return TbxClipboardPut(length, type, data) == 0;
}

VClipScrap* TheClipScrap() { return static_cast<VClipScrap*>(gClipScrap); }

VObject* MakeClipScrap() { return new (std::nothrow) VClipScrap; }
