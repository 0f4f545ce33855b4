// The international root: the one object of the process that hands out the
// reference-counted VIntlMgr of each Windows language, keeps the default
// manager (also under key 0) and the current one, owns the keyboard manager
// and caches the converter data of the 17 converter indexes.
//
// Lifetime: CreateIntlManagerRoot at framework start, DeleteIntlManagerRoot
// at its end.  Code that runs without the framework (tools, tests) gets a
// root for language 1033 made on first use of GetGlobalIntlMgr or GetIntlMgr
// (intl_mgr.h); CreateIntlManagerRoot replaces such a root.
//
// Reference counts: each table entry, the default field, the current field
// and the converter cache hold one reference each; managers hold one
// reference to their converter data.  Not thread-safe.
#pragma once

#include <cstdint>
#include <map>

#include "kernel/intl/intl_converter.h"
#include "kernel/intl/intl_languages.h"
#include "kernel/intl/keyboard_manager.h"
#include "kernel/values/object.h"

class VIntlMgr;

class VIntlManagerRoot : public VObject {
 public:
  // Makes this the global root, then the default manager for language
  // (initialised again for 1033 when language's tables are missing), stored
  // under key 0.
  explicit VIntlManagerRoot(int32_t language);
  // Releases the cached converter data, the current and default managers and
  // every manager of the table; clears the global root when it is this one.
  ~VIntlManagerRoot() override;
  VIntlManagerRoot(const VIntlManagerRoot&) = delete;
  VIntlManagerRoot& operator=(const VIntlManagerRoot&) = delete;

  // The manager of a language (negative counts as 0), retained for the caller:
  // the table's, else a new one initialised for it (again with the default
  // manager's language when its tables are missing) and stored under the
  // language asked for.  Null only when memory fails.
  VIntlMgr* GetIntlMgr(int32_t language);
  // Not retained for the caller.
  VIntlMgr* GetDefaultIntlMgr() const { return default_; }
  VIntlMgr* GetCurrentMgr() const { return current_; }

  // Makes language's manager current (the previous one released) and answers
  // the keyboard manager's ActivateLanguage; false when no manager can be had.
  bool SelectLanguage(int32_t language, int32_t option);
  // Loads the keyboard settings, then SelectLanguage(0, 0).
  void ResetLanguage();

  // Fills *out with the converter's file-tables-complete byte and its four
  // tables, and keeps one reference to the converter data for the caller
  // (given back by ReleaseConverterData).  False (out emptied, nothing kept)
  // when index is no converter index or its converter has no tables.
  bool GetConverterTables(int32_t index, VIntlConverterTables* out);
  // Gives back one reference taken by GetConverterTables; nothing when none
  // is outstanding for index.
  void ReleaseConverterData(int32_t index);
  // The converter data of index (0-16), created on first use, retained for
  // the caller; null outside 0-16.
  VIntlConverterData* AcquireConverterData(int32_t index);

  // Hooks asked before keyboard and text events: both answer false.
  bool TranslateKey(const void* event);
  bool CheckEvent(const void* event);

  VKeyboardManager& GetKeyboardManager() { return keyboard_; }

 private:
  std::map<int32_t, VIntlMgr*> languages_;
  VIntlMgr* default_ = nullptr;
  VIntlMgr* current_ = nullptr;
  VKeyboardManager keyboard_;
  VIntlConverterData* converters_[intl::kConverterCount] = {};
  // References handed out by GetConverterTables and not yet given back.
  int32_t tablesHandedOut_[intl::kConverterCount] = {};
};

// The global root; null before CreateIntlManagerRoot (or first use).
VIntlManagerRoot* GetIntlManagerRoot();

// Creates the root once with language (a root made on first use is replaced)
// and makes the global default manager the root's manager for key 0
// (retained).  Returns the root; null when it could not be allocated.
VIntlManagerRoot* CreateIntlManagerRoot(int32_t language);
// Releases the global default manager and deletes the root; nothing without one.
void DeleteIntlManagerRoot();

// The current manager, retained; null without a root or a current manager.
VIntlMgr* GetCurrentIntlMgr();
// SelectLanguage(language, 0) through the global root; false without one.
bool SwitchKeyboardLanguage(int32_t language);
// The complex-script flag (Flag2) and the right-to-left flag (Flag) of a
// language's manager; false without a root.
bool QueryIntlMgrFlag2(int32_t language);
bool QueryIntlMgrFlag(int32_t language);
// True when the language's converter has two-byte characters; false without
// a root.
bool IsDoubleByteLanguage(int32_t language);
// The Windows character set of a primary language; 0 or less stands for the
// default manager's language (the low byte of its id).
int32_t GetCharsetForLanguage(int16_t language);
