#include "shell/tips/tips_manager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "kernel/files/resource_file.h"
#include "kernel/values/vstring_kinds.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/runtime/pstring_numbers.h"
#include "resources/runtime/string_lists.h"

namespace {

TipsHooks gHooks;
ModuleTipsManager* gModule = nullptr;
DesignTipsManager* gDesign = nullptr;

constexpr int32_t kTipTextSlot = 16;
constexpr int32_t kTipNumberAt = 16;

void CopyCut(TbxConstPString source, TbxPString out, int32_t capacity) {
  const int32_t n = std::clamp<int32_t>(source[0], 0, std::max<int32_t>(capacity - 1, 0));
  std::memmove(out + 1, source + 1, size_t(n));
  out[0] = uint8_t(n);
}

bool IsListReference(TbxConstPString text) { return text[0] > 1 && text[1] == ':'; }

// ":list,item" becomes that item of the 'STR#' list (both numbers non-zero);
// other texts stay.
void ExpandListReference(TbxPString text) {
  int16_t list = 0, item = 0;
  if (!ParseColonNumberPair(text, &list, &item) || list == 0 || item == 0) return;
  GetIndString(text, list, item);
}

// The 'HEQz' text of a tip number (its bytes), at most capacity - 1.
bool LongHelpText(int16_t number, TbxPString out, int32_t capacity) {
  const TbxHandle h = PseudoGetResource(kLongHelpResType, number, true);
  if (!h) return false;
  const int32_t size = TbxHandleGetSize(h);
  const int32_t n = std::clamp<int32_t>(size, 0, std::min<int32_t>(capacity - 1, 255));
  if (n > 0) {
    const HandleStateSaver locked(h);
    std::memcpy(out + 1, locked.data(), size_t(n));
  }
  out[0] = uint8_t(n);
  PseudoResourcePurgeable(h);
  return true;
}

}  // namespace

// ---- TipsManager ----

bool TipsManager::LoadTips() {
  if (loaded_) return false;
  ReadTips();
  loaded_ = true;
  return true;
}

void TipsManager::UnloadTips() {
  loaded_ = false;
  ReleaseTips();
}

bool TipsManager::MarkShown(int16_t number) {
  if (WasShown(number)) return false;
  try {
    shown_.push_back(number);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool TipsManager::WasShown(int16_t number) {
  return std::find(shown_.begin(), shown_.end(), number) != shown_.end();
}

int32_t TipsManager::Forget(int16_t number) {
  const auto it = std::find(shown_.begin(), shown_.end(), number);
  if (it == shown_.end()) return 0;
  const int32_t at = int32_t(it - shown_.begin()) + 1;
  shown_.erase(it);
  return at;
}

// ---- DesignTipsManager ----

DesignTipsManager::DesignTipsManager(int16_t structureRef) : structureRef_(structureRef) {}

void DesignTipsManager::ReadTips() {
  if (tips_) return;
  const int16_t saved = PseudoCurResFile();
  PseudoUseResFile(structureRef_);
  TbxHandle h = PseudoGet1Resource(kTipsResType, 0);
  if (!h) {
    h = TbxHandleNew(1);
    if (h) {
      {
        const HandleStateSaver locked(h);
        *locked.as<uint8_t>() = 0;
      }
      if (PseudoAddResource(h, kTipsResType, 0) != 0) {
        TbxHandleDispose(h);
        h = TbxHandle{};
      }
    }
  }
  if (saved > 0) PseudoUseResFile(saved);
  if (!h) return;
  tips_ = h;
  count_ = int16_t(std::min<int32_t>(TbxHandleGetSize(h) / kTipEntrySize, 32767));
  ++loadCounter_;
}

void DesignTipsManager::ReleaseTips() {
  // The file keeps the resource; it may drop its data again.
  if (tips_) PseudoResourcePurgeable(tips_);
  tips_ = TbxHandle{};
  count_ = 0;
}

bool DesignTipsManager::GetTipText(int16_t number, int16_t /*list*/, int16_t /*item*/,
                                   TbxPString out, int32_t capacity, bool expand) {
  unsigned char text[256];
  if (FindTipText(this, number, text, 255) && IsListReference(text)) {
    ExpandListReference(text);
    CopyCut(text, out, capacity);
    return true;
  }
  if (!LongHelpText(number, text, capacity)) return false;
  if (expand && IsListReference(text)) ExpandListReference(text);
  CopyCut(text, out, capacity);
  return true;
}

bool DesignTipsManager::GetTipValue(int16_t number, int16_t list, int16_t item, VString* value,
                                    bool /*flag*/) {
  unsigned char text[256];
  if (!GetTipText(number, list, item, text, 255, true)) return false;
  value->FromMacPString(text);
  return true;
}

// ---- ModuleTipsManager ----

ModuleTipsManager::ModuleTipsManager(int16_t ref) : file_(new VMacResFile(ref)), ref_(ref) {}

ModuleTipsManager::~ModuleTipsManager() {
  ReleaseTips();
  delete file_;
}

void ModuleTipsManager::ReadTips() {
  if (tips_) return;
  const TbxHandle h = file_->GetResource(kTipsResType, 0, nullptr);
  tips_ = h;
  count_ = h ? int16_t(std::min<int32_t>(file_->GetResourceSize(h) / kTipEntrySize, 32767)) : 0;
}

void ModuleTipsManager::ReleaseTips() {
  if (tips_) file_->ReleaseHandle(tips_);
  tips_ = TbxHandle{};
  count_ = 0;
}

void ModuleTipsManager::SwitchModule(int16_t ref) {
  if (ref == ref_) return;
  ReleaseTips();
  file_->UseResourceFile(ref);
  ref_ = ref;
}

bool ModuleTipsManager::GetTipText(int16_t /*number*/, int16_t list, int16_t item, TbxPString out,
                                   int32_t capacity, bool /*expand*/) {
  out[0] = 0;
  if (list == 0 || item == 0) return false;
  VMacText text;
  file_->GetIndexedString(&text, list, item);
  text.ToPString(out, std::clamp<int32_t>(capacity - 1, 0, 255), kEncodingMacRoman);
  return out[0] != 0;
}

bool ModuleTipsManager::GetTipValue(int16_t number, int16_t list, int16_t item, VString* value,
                                    bool flag) {
  unsigned char text[256];
  if (!GetTipText(number, list, item, text, 256, flag)) return false;
  value->FromMacPString(text);
  return true;
}

// ---- Lookups ----

bool ParseColonNumberPair(TbxConstPString text, int16_t* a, int16_t* b) {
  *a = 0;
  *b = 0;
  if (text[0] == 0 || text[1] != ':') return false;
  int32_t comma = 0;
  for (int32_t i = 2; i <= text[0] && comma == 0; ++i)
    if (text[i] == ',') comma = i;
  if (comma == 0) return false;
  unsigned char part[256];
  part[0] = uint8_t(comma - 2);
  std::memcpy(part + 1, text + 2, part[0]);
  *a = int16_t(PStrToLong(part));
  part[0] = uint8_t(text[0] - comma);
  std::memcpy(part + 1, text + comma + 1, part[0]);
  *b = int16_t(PStrToLong(part));
  return true;
}

bool FindTipText(TipsManager* manager, int16_t number, TbxPString out, int32_t capacity) {
  out[0] = 0;
  const bool wasLoaded = manager->loaded();
  if (!wasLoaded) manager->ReadTips();
  bool found = false;
  const TbxHandle h = manager->tips();
  if (h) {
    const HandleStateSaver locked(h);
    const auto* entries = locked.as<const uint8_t>();
    // The count may be older than the data: never read past the handle.
    const int32_t count = std::min<int32_t>(manager->count(), TbxHandleGetSize(h) / kTipEntrySize);
    for (int32_t k = 0; k < count && !found; ++k) {
      const uint8_t* entry = entries + k * kTipEntrySize;
      int16_t entryNumber;
      std::memcpy(&entryNumber, entry + kTipNumberAt, 2);
      if (entryNumber != number) continue;
      unsigned char text[kTipTextSlot + 1];
      text[0] = std::min<uint8_t>(entry[0], kTipTextSlot - 1);
      std::memcpy(text + 1, entry + 1, text[0]);
      CopyCut(text, out, capacity);
      found = true;
    }
  }
  if (!wasLoaded) manager->ReleaseTips();
  return found;
}

bool FindTipReference(TipsManager* manager, int16_t number, int16_t* list, int16_t* item) {
  unsigned char text[256];
  *list = 0;
  *item = 0;
  return FindTipText(manager, number, text, 255) && ParseColonNumberPair(text, list, item);
}

void SetTipsHooks(const TipsHooks& hooks) { gHooks = hooks; }

void SetModuleTipsManager(ModuleTipsManager* manager) {
  if (manager != gModule) delete gModule;
  gModule = manager;
}

void SetDesignTipsManager(DesignTipsManager* manager) {
  if (manager != gDesign) delete gDesign;
  gDesign = manager;
}

ModuleTipsManager* GetModuleTipsManager() { return gModule; }
DesignTipsManager* GetDesignTipsManager() { return gDesign; }

void DisposeTipsManagers() {
  SetModuleTipsManager(nullptr);
  SetDesignTipsManager(nullptr);
}

bool GetTipForObject(int16_t number, int16_t list, int16_t item, void* object, int32_t /*ignored*/,
                     TbxPString out, int32_t capacity) {
  out[0] = 0;
  unsigned char text[256];
  text[0] = 0;
  if (number != 0) {
    int16_t dialogFile = -1;
    if (gHooks.in_dialog_form && gHooks.in_dialog_form(&dialogFile)) {
      if (gModule) {
        if (dialogFile != -1) gModule->SwitchModule(dialogFile);
        gModule->GetTipText(number, list, item, text, 255, false);
      }
    } else if (gDesign) {
      gDesign->GetTipText(number, list, item, text, 255, true);
    }
  }
  if (text[0] == 0 && list != 0 && item != 0) GetIndString(text, list, item);
  if (text[0] == 0) return false;
  if (gHooks.expand_text_references) gHooks.expand_text_references(text, object);
  CopyCut(text, out, capacity);
  return out[0] != 0;
}
