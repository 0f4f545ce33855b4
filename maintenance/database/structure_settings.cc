#include "maintenance/database/structure_settings.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/context/engine_errors.h"
#include "maintenance/open/database_files.h"
#include "maintenance/ui/questions.h"
#include "resources/pseudo/pseudo_errors.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

constexpr TbxResType kBarListType = TbxFourCC("LIBA");
constexpr TbxResType kBarType = TbxFourCC("BAQz");
constexpr TbxResType kMenuType = TbxFourCC("MEN4");
constexpr TbxResType kOldMenusType = TbxFourCC("MEQz");
constexpr TbxResType kTablePropertiesType = TbxFourCC("TPQz");
constexpr TbxResType kDatabasePropertiesType = TbxFourCC("DBPR");
constexpr TbxResType kLanguageSettingsType = TbxFourCC("LEQz");
constexpr TbxResType kFirstFlagType = TbxFourCC("VLFG");
constexpr TbxResType kSecondFlagType = TbxFourCC("MNFG");
constexpr int32_t kTablePropertyBytes = 44;
constexpr int32_t kMenuItemsStart = 24;
constexpr int32_t kMenuHeadBytes = 110;
constexpr int32_t kMenuItemBytes = 86;
constexpr int32_t kMenuItemStyle = 64;
constexpr int32_t kDatabasePropertyBytes = 20;
constexpr int32_t kLanguageSettingsLeast = 10;
constexpr int32_t kLanguageSettingsNew = 50;
constexpr int32_t kMaxMenuBars = 4096;

std::vector<TbxHandle> gBars;
int32_t gTablePropertyCount = 0;

void ReportKind(int16_t kind, int16_t err) {
  Questions().Alert("The structure cannot be used: its " +
                    std::string(kind == kMenuBarsErrorKind ? "menu bars" : "table properties") +
                    " are missing or damaged (error " + std::to_string(err) + ").");
}

int16_t Failed(int16_t kind, int16_t err) {
  ReportKind(kind, err);
  EngineSetError(err);
  return err;
}

int16_t Get16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void UseStructure() {
  if (gDatabaseFiles.structureRef != 0) PseudoSetCurResFile(gDatabaseFiles.structureRef);
}

// Clears bits of every item's style word in every menu; true when any changed.
int16_t ClearMenuStyleBits(uint16_t bits) {
  const int16_t count = PseudoCountResources(kMenuType, true);
  for (int16_t i = 1; i <= count; ++i) {
    const TbxHandle h = PseudoGet1IndResource(kMenuType, i, true);
    if (!h) continue;
    const int32_t size = TbxHandleGetSize(h);
    auto* bytes = static_cast<uint8_t*>(TbxHandleDeref(h));
    bool changed = false;
    const int32_t items = size > kMenuHeadBytes ? (size - kMenuHeadBytes) / kMenuItemBytes : 0;
    for (int32_t k = 0; k < items; ++k) {
      const int32_t at = kMenuItemsStart + k * kMenuItemBytes + kMenuItemStyle;
      if (at + 2 > size) break;
      uint16_t style;
      std::memcpy(&style, bytes + at, 2);
      if ((style & bits) == 0) continue;
      style = uint16_t(style & ~bits);
      std::memcpy(bytes + at, &style, 2);
      changed = true;
    }
    if (changed) {
      if (OSErr err = PseudoChangedResource(h)) return err;
      if (OSErr err = PseudoWriteResource(h)) return err;
    }
  }
  return 0;
}

int16_t FlagSet(TbxResType type) {
  const TbxHandle h = PseudoGet1Resource(type, -2);
  return h && TbxHandleGetSize(h) >= 1 && *static_cast<const uint8_t*>(TbxHandleDeref(h)) != 0;
}

int16_t SetFlag(TbxResType type) {
  const TbxHandle old = PseudoGet1Resource(type, -2);
  if (old) {
    TbxHandleSetSize(old, 1);
    *static_cast<uint8_t*>(TbxHandleDeref(old)) = 1;
    if (OSErr err = PseudoChangedResource(old)) return err;
    return PseudoWriteResource(old);
  }
  const TbxHandle h = TbxHandleNew(1);
  if (!h) return kMemFullErr;
  *static_cast<uint8_t*>(TbxHandleDeref(h)) = 1;
  const OSErr err = PseudoAddResource(h, type, -2);
  if (err != 0) TbxHandleDispose(h);
  return err;
}

// Makes the resource at least `least` bytes, new bytes `fill`; a missing one
// is made of `fresh` bytes from `freshBytes`.
int16_t EnsureAtLeast(TbxResType type, int32_t least, uint8_t fill,
                      const std::vector<uint8_t>& freshBytes) {
  const TbxHandle h = PseudoGet1Resource(type, 0);
  if (h) {
    const int32_t size = TbxHandleGetSize(h);
    if (size >= least) return 0;
    TbxHandleSetSize(h, least);
    if (TbxMemoryError()) return kMemFullErr;
    std::memset(static_cast<uint8_t*>(TbxHandleDeref(h)) + size, fill, size_t(least - size));
    if (OSErr err = PseudoChangedResource(h)) return err;
    return PseudoWriteResource(h);
  }
  const TbxHandle fresh = TbxHandleNew(int32_t(freshBytes.size()));
  if (!fresh) return kMemFullErr;
  if (!freshBytes.empty()) std::memcpy(TbxHandleDeref(fresh), freshBytes.data(), freshBytes.size());
  const OSErr err = PseudoAddResource(fresh, type, 0);
  if (err != 0) TbxHandleDispose(fresh);
  return err;
}

}  // namespace

int16_t LoadMenuBars() {
  gBars.clear();
  UseStructure();
  if (PseudoGet1Resource(kOldMenusType, 0))
    return Failed(kMenuBarsErrorKind, kResNotFound);  // older menus: not converted here
  const TbxHandle list = PseudoGet1Resource(kBarListType, 0);
  if (!list) return Failed(kMenuBarsErrorKind, ResErrorCode ? ResErrorCode : int16_t(kResNotFound));
  const int32_t size = TbxHandleGetSize(list);
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(list));
  const int16_t count = size >= 2 ? Get16(bytes) : -1;
  if (count < 0 || count > kMaxMenuBars || 2 + 2 * int32_t(count) > size)
    return Failed(kMenuBarsErrorKind, kPseudoErrDamaged);
  std::vector<int16_t> ids(static_cast<size_t>(count));
  for (int16_t i = 0; i < count; ++i) ids[size_t(i)] = Get16(bytes + 2 + 2 * i);
  for (int16_t id : ids) {
    if (id == -1) {
      gBars.push_back(TbxHandle{});
      continue;
    }
    const TbxHandle bar = PseudoGet1Resource(kBarType, id);
    if (!bar) {
      gBars.clear();
      return Failed(kMenuBarsErrorKind, ResErrorCode ? ResErrorCode : int16_t(kResNotFound));
    }
    gBars.push_back(bar);
  }
  return 0;
}

const std::vector<TbxHandle>& MenuBars() { return gBars; }

int16_t UpdateMenuStyleFlags() {
  UseStructure();
  if (!FlagSet(kFirstFlagType)) {
    if (int16_t err = ClearMenuStyleBits(0x40)) return err;
    if (int16_t err = SetFlag(kFirstFlagType)) return err;
  }
  if (!FlagSet(kSecondFlagType)) {
    if (int16_t err = ClearMenuStyleBits(0x1E | 0x20)) return err;
    if (int16_t err = SetFlag(kSecondFlagType)) return err;
  }
  return 0;
}

int16_t LoadTableProperties() {
  gTablePropertyCount = 0;
  UseStructure();
  const TbxHandle h = PseudoGet1Resource(kTablePropertiesType, 0);
  if (!h)
    return Failed(kTablePropertiesErrorKind, ResErrorCode ? ResErrorCode : int16_t(kResNotFound));
  gTablePropertyCount = TbxHandleGetSize(h) / kTablePropertyBytes;
  return 0;
}

int32_t TablePropertyCount() { return gTablePropertyCount; }

int16_t EnsureDatabaseProperties() {
  UseStructure();
  if (int16_t err = EnsureAtLeast(kDatabasePropertiesType, kDatabasePropertyBytes, 0xFF,
                                  std::vector<uint8_t>(kDatabasePropertyBytes, 0xFF)))
    return err;
  return EnsureAtLeast(kLanguageSettingsType, kLanguageSettingsLeast, 0,
                       std::vector<uint8_t>(kLanguageSettingsNew, 0));
}

void ForgetStructureSettings() {
  gBars.clear();
  gTablePropertyCount = 0;
}
