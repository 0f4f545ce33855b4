// The module manager: reads the modules of the current pseudo file, checks
// that the visibility of the structure's objects agrees with them, and answers
// which module owns an object and with which key.
#include <cstdio>
#include <cstring>

#include "platform/tbx_memory.h"
#include "resources/pseudo/modules.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/structure_resources.h"
#include "resources/pseudo/structure_resources_int.h"

namespace {

ModuleMgrHooks gHooks;
std::vector<int16_t> gAccessibleMethods;

constexpr int16_t kVersionTooOld = 512, kVersionTooNew = 1023;
constexpr int16_t kKeyedVersion = 768;  // keys count from the next version on
constexpr int16_t kStateInaccessible = 3;

void Log(const char* text) {
  if (gHooks.debug_log) gHooks.debug_log(text);
}

std::string FourChars(TbxResType type) {
  return {char(type >> 24), char(type >> 16), char(type >> 8), char(type)};
}

std::string FirstString(const Module& m) {
  std::string s;
  for (uint16_t u : m.strings[0].units) s.push_back(char(u));
  return s;
}

}  // namespace

void SetModuleMgrHooks(const ModuleMgrHooks& hooks) { gHooks = hooks; }
const std::vector<int16_t>& AccessibleMethodIds() { return gAccessibleMethods; }

ModuleMgr::ModuleMgr() { tableList_ = PseudoGetResource(kTableDirectoryType, 0, true); }

ModuleMgr::~ModuleMgr() {
  // The file may have been closed before the manager goes: only a file the
  // pseudo manager still holds is touched.
  if (CPseudoResManager* m = CPseudoResManager::Get(); m && keyFile_) {
    for (CPseudoResFile* f : m->files()) {
      if (f == keyFile_ && f->moduleManager() == &keySource_) f->setModuleManager(nullptr);
    }
  }
  modules_.clear();
  gAccessibleMethods.clear();
}

int16_t ModuleMgr::Load(bool checkAll) {
  const int16_t count = PseudoCountResources(kModuleType, true);
  if (PseudoGet1Resource(TbxFourCC("xmd@"), 1)) return 3;
  if (objectInfo) TbxHandleSetState(objectInfo, uint8_t(TbxHandleGetState(objectInfo) & ~0x40));
  int16_t result = 0;
  if (count > 0) {
    std::vector<TbxHandle> handles(static_cast<size_t>(count));
    std::vector<int16_t> ids(static_cast<size_t>(count));
    const int16_t listed =
        PseudoListResources(kModuleType, count, handles.data(), ids.data(), nullptr);
    for (int16_t i = 0; i < listed; ++i) {
      TbxHandle map = PseudoGetResource(kModuleMapType, ids[size_t(i)], true);
      auto module = std::make_unique<Module>(handles[size_t(i)], map);
      module->id = ids[size_t(i)];
      char line[300];
      std::snprintf(line, sizeof line, "Parsing module %s\r", FirstString(*module).c_str());
      Log(line);
      const bool built = module->readOk;
      const int16_t version = module->version;
      modules_.push_back(std::move(module));
      if (handles[size_t(i)]) {
        PseudoReleaseResource(handles[size_t(i)]);
        TbxHandleDispose(handles[size_t(i)]);
      }
      if (map) {
        PseudoReleaseResource(map);
        TbxHandleDispose(map);
      }
      if (!built) return 3;
      if (result == 0 && version < kVersionTooOld) result = 1;
      if (result == 0 && version > kVersionTooNew) result = 2;
    }
  }
  if (result != 0) return result;
  if (!CheckVisibility(checkAll)) return 3;

  gAccessibleMethods.clear();
  const int32_t methods = gHooks.method_count ? gHooks.method_count() : 0;
  for (int32_t i = 0; i < methods; ++i) {
    const int16_t id = gHooks.method_id(i);
    Lookup(TbxFourCC("CCQz"), id);
    if (overrideFlag || cached_.state != kStateInaccessible) {
      gAccessibleMethods.push_back(id);
    } else if (gHooks.mark_method_inaccessible) {
      gHooks.mark_method_inaccessible(i);
    }
  }
  if (CPseudoResManager* m = CPseudoResManager::Get(); m && m->current()) {
    keyFile_ = m->current();
    keyFile_->setModuleManager(&keySource_);
  }
  return 0;
}

bool ModuleMgr::CheckVisibility(bool checkAll) {
  auto checkType = [&](TbxResType type) {
    const int16_t n = PseudoCountResources(type, true);
    for (int16_t pos = 1; pos <= n; ++pos) {
      int16_t id = 0;
      const bool hidden = PseudoGetIndResInfo(type, pos, &id);
      Lookup(type, id);
      if ((hidden && cached_.state < 2) || (!hidden && cached_.state > 1)) return false;
    }
    return true;
  };
  if (checkAll) {
    const int16_t types = PseudoCountTypes();
    for (int16_t t = 1; t <= types; ++t)
      if (!checkType(PseudoGetIndType(t))) return false;
    return true;
  }
  if (gHooks.check_switch && !gHooks.check_switch()) return true;
  return checkType(TbxFourCC("CCQz"));
}

void ModuleMgr::Lookup(TbxResType type, int16_t id) {
  if (cacheValid_ && type == cachedType_ && id == cachedId_) return;
  cachedType_ = type;
  cachedId_ = id;
  cacheValid_ = true;
  int16_t objectId = id;
  if (type == kTableDescriptorType) {
    // A table is known to the modules by its position in the table list.
    const std::vector<uint8_t> dir = structure_int::BytesOf(tableList_);
    const int16_t count = structure_int::TableCount(dir);
    for (int16_t t = 1; t <= count; ++t)
      if (structure_int::TableDescriptorId(dir, t) == id) objectId = t;
  } else if (type == TbxFourCC("CCQz") && objectInfo) {
    const std::vector<uint8_t> info = structure_int::BytesOf(objectInfo);
    if (id >= 1 && size_t(id) * 2 <= info.size())
      objectId = int16_t(structure_int::Get16(info, size_t(id - 1) * 2));
  }
  for (const auto& m : modules_) {
    if (m->FindObject(type, objectId, &cached_)) {
      cachedModule_ = m.get();
      return;
    }
  }
  cached_ = ObjetQz{};
  cachedModule_ = nullptr;
}

int32_t ModuleMgr::GetKey(TbxResType type, int16_t id) {
  Lookup(type, id);
  const int32_t key = cachedModule_ && cachedModule_->version > kKeyedVersion ? cached_.key : 0;
  char line[100];
  std::snprintf(line, sizeof line, "ModuleMgr::GetKey(%s,%d) --> %d\r", FourChars(type).c_str(),
                int(id), int(key));
  Log(line);
  return key;
}

bool ModuleMgr::GetKeyCached(TbxResType type, int16_t id) {
  Lookup(type, id);
  return overrideFlag != 0 || cached_.state != kStateInaccessible;
}
