// Installed modules of a structure file: 'MOD4' resources naming a component
// and the structure objects that belong to it (each with a state and a key),
// and optional 'MAP4' resources of the same id mapping resource ids.
//
// Stored 'MOD4' (values in the order the marker gives):
//   part          size      meaning
//   marker        1         2 least significant byte first (written so), 1 most
//   version       2         769 for a new module
//   strings 1-4   var       string form: length (4); when > 0 encoding (4) and
//                           length + 1 units (2 bytes each for UTF-16 (2), else
//                           1), the last one zero
//   value         4
//   strings 5-6   var
//   reserved      40        version 768 and above: ten 32-bit zeros
//   object lists  var       ten lists ('CCQz' 'FOQz' 'FIQz' '#GMO' 'BAQz' 'MEN4'
//                           'List' 'PICT' 'STQz' 'Stlx'): count (4), then per
//                           object id (2), state (2), key (4; 0 for state 1)
// From version 768 on, the object lists (whole 32-bit words to the end of the
// data) are stored scrambled (ModuleScramble).
// Stored 'MAP4': marker (1), an unused 16-bit value, count (4), then per entry
// type (4, as stored), first id (2), second id (2).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"
#include "resources/pseudo/pseudo_scramble.h"

constexpr TbxResType kModuleType = TbxFourCC("MOD4");
constexpr TbxResType kModuleMapType = TbxFourCC("MAP4");
constexpr int kModuleObjectLists = 10;

struct ObjetQz {
  int16_t id = 0;
  int16_t state = 0;
  int32_t key = 0;  // none for state 1
  friend bool operator==(const ObjetQz&, const ObjetQz&) = default;
};

struct ResIDMap {
  TbxResType type = 0;
  int16_t firstId = 0;
  int16_t secondId = 0;
  friend bool operator==(const ResIDMap&, const ResIDMap&) = default;
};

// A module string as stored: its encoding and its units (bytes, or 16-bit
// units for UTF-16), at most the string's capacity.
struct ModuleString {
  int32_t encoding = 0;
  std::vector<uint16_t> units;
  friend bool operator==(const ModuleString&, const ModuleString&) = default;
};

// Scrambles (or unscrambles: the same step) the 32-bit words of a module's
// object lists: word i becomes w ^ key ^ table[i % 16] ^ constant.
void ModuleScramble(uint32_t* words, int32_t count, uint32_t key);
// The key of the current pseudo file's modules: built from the two 16-bit
// head values at bytes 2 and 10 of its 'PRQz' 0 (0 when it has none).
uint32_t ModuleScrambleKey();

class Module : public VObject {
 public:
  // Reads both handles (either may be null); data that cannot be read leave
  // the defaults.
  Module(TbxHandle mod, TbxHandle map);
  // Writes the 'MOD4' form into *handle (resized); nothing when it is null.
  virtual void WriteToHandle(TbxHandle* handle) const;
  using VObject::WriteToHandle;  // the object stream form stays reachable
  // The object of type and id ('Styl' uses the 'Stlx' list); false for other types.
  bool FindObject(TbxResType type, int16_t id, ObjetQz* out) const;

  int16_t version = 769;
  int16_t id = 0;
  std::array<ModuleString, 6> strings;  // the fifth holds 255 units, the others 31
  int32_t value = 0;
  std::array<std::vector<ObjetQz>, kModuleObjectLists> lists;
  std::unique_ptr<std::vector<ResIDMap>> idMap;  // null without 'MAP4'
  bool readOk = false;                           // the 'MOD4' was read whole

  static int ListOfType(TbxResType type);  // -1 for other types
};

// What the module manager asks of the rest of the system.  Absent members:
// no debug log, no method directory, the check switch on.
struct ModuleMgrHooks {
  void (*debug_log)(const char* text) = nullptr;
  // The method directory: entry count, the id of entry i (from 0), and the
  // setting of bit 0 of its flag byte (an inaccessible method).
  int32_t (*method_count)() = nullptr;
  int16_t (*method_id)(int32_t i) = nullptr;
  void (*mark_method_inaccessible)(int32_t i) = nullptr;
  // False when the application's check switch is off.
  bool (*check_switch)() = nullptr;
};
void SetModuleMgrHooks(const ModuleMgrHooks& hooks);

// The ids of the accessible methods, built by ModuleMgr::Load.
const std::vector<int16_t>& AccessibleMethodIds();

class CPseudoResFile;

class ModuleMgr : public VObject {
 public:
  // Empty list, cache cleared, 'PRQz' 0 of the current pseudo file fetched.
  ModuleMgr();
  // Stops being the key source of the file it was loaded for.
  ~ModuleMgr() override;
  ModuleMgr(const ModuleMgr&) = delete;
  ModuleMgr& operator=(const ModuleMgr&) = delete;
  // 0; 1 a module's version is below 512; 2 above 1023; 3 modules switched
  // off ('xmd@' 1), a module could not be built, or the visibility check failed.
  // On 0 the manager becomes the current pseudo file's key source: the keys
  // of its hidden resources are the modules' keys of their objects.
  int16_t Load(bool checkAll);
  int32_t GetKey(TbxResType type, int16_t id);
  bool GetKeyCached(TbxResType type, int16_t id);

  int16_t overrideFlag = 0;
  // The object-information handle (16-bit ids by position), the caller's.
  TbxHandle objectInfo{};
  const std::vector<std::unique_ptr<Module>>& modules() const { return modules_; }

 private:
  void Lookup(TbxResType type, int16_t id);
  bool CheckVisibility(bool checkAll);

  // The key of a hidden resource: the key of the object (type, the id in the
  // value's high 16 bits).
  class KeySource : public PseudoKeySource {
   public:
    explicit KeySource(ModuleMgr* owner) : owner_(owner) {}
    uint32_t GetKey(TbxResType type, uint32_t value) override {
      return uint32_t(owner_->GetKey(type, int16_t(value >> 16)));
    }

   private:
    ModuleMgr* owner_;
  };
  KeySource keySource_{this};
  CPseudoResFile* keyFile_ = nullptr;  // the file whose key source this is

  std::vector<std::unique_ptr<Module>> modules_;
  TbxResType cachedType_ = 0x20202020;
  int16_t cachedId_ = 0;
  bool cacheValid_ = false;
  ObjetQz cached_;
  const Module* cachedModule_ = nullptr;
  TbxHandle tableList_{};
};
