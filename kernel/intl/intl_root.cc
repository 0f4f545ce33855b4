// The international root, the global managers and the questions asked of
// them by language.
#include "kernel/intl/intl_root.h"

#include <new>

#include "kernel/intl/intl_mgr.h"

namespace {

VIntlManagerRoot* gIntlManagerRoot = nullptr;
// True when the root was made on first use rather than by
// CreateIntlManagerRoot.
bool gRootMadeOnFirstUse = false;
// The global default manager (one reference), or null.
VIntlMgr* gDefaultIntlMgr = nullptr;

// The manager for language, initialised; on missing tables again with
// fallback.  Null when memory fails.
VIntlMgr* NewManager(int32_t language, int32_t fallback) {
  auto* mgr = new (std::nothrow) VIntlMgr;
  if (!mgr) return nullptr;
  if (mgr->Init(language) == kIntlMissingTable) mgr->Init(fallback);
  return mgr;
}

VIntlManagerRoot* EnsureRoot() {
  if (!gIntlManagerRoot) {
    CreateIntlManagerRoot(intl::kEnglishUS);
    gRootMadeOnFirstUse = gIntlManagerRoot != nullptr;
  }
  return gIntlManagerRoot;
}

// Runs query on the manager of language; false without a root.
template <typename Query>
bool AskManager(int32_t language, Query query) {
  if (!gIntlManagerRoot) return false;
  VIntlMgr* mgr = gIntlManagerRoot->GetIntlMgr(language);
  if (!mgr) return false;
  const bool answer = query(*mgr);
  mgr->Release();
  return answer;
}

}  // namespace

// ----- The root -----

VIntlManagerRoot::VIntlManagerRoot(int32_t language) {
  gIntlManagerRoot = this;
  default_ = NewManager(language, intl::kEnglishUS);
  if (default_) {
    default_->Retain();  // the table's reference
    languages_[0] = default_;
  }
}

VIntlManagerRoot::~VIntlManagerRoot() {
  for (VIntlConverterData*& data : converters_) {
    if (data) data->Release();
    data = nullptr;
  }
  if (current_) current_->Release();
  if (default_) default_->Release();
  for (auto& [language, mgr] : languages_) mgr->Release();
  languages_.clear();
  if (gIntlManagerRoot == this) gIntlManagerRoot = nullptr;
}

VIntlMgr* VIntlManagerRoot::GetIntlMgr(int32_t language) {
  if (language < 0) language = 0;
  auto it = languages_.find(language);
  if (it != languages_.end()) {
    it->second->Retain();
    return it->second;
  }
  VIntlMgr* mgr = NewManager(language, default_ ? default_->GetLanguage() : intl::kEnglishUS);
  if (!mgr) return nullptr;
  languages_[language] = mgr;
  mgr->Retain();
  return mgr;
}

bool VIntlManagerRoot::SelectLanguage(int32_t language, int32_t option) {
  VIntlMgr* mgr = GetIntlMgr(language);
  if (!mgr) return false;
  if (current_) current_->Release();
  current_ = mgr;
  return keyboard_.ActivateLanguage(language, option);
}

void VIntlManagerRoot::ResetLanguage() {
  keyboard_.LoadSettings();
  SelectLanguage(0, 0);
}

VIntlConverterData* VIntlManagerRoot::AcquireConverterData(int32_t index) {
  if (index < 0 || index >= intl::kConverterCount) return nullptr;
  if (!converters_[index]) {
    converters_[index] = new (std::nothrow) VIntlConverterData(index);
    if (!converters_[index]) return nullptr;
  }
  converters_[index]->Retain();
  return converters_[index];
}

bool VIntlManagerRoot::GetConverterTables(int32_t index, VIntlConverterTables* out) {
  *out = VIntlConverterTables{};
  VIntlConverterData* data = AcquireConverterData(index);
  if (!data) return false;
  if (data->GetSource() == VIntlConverterData::Source::kNone) {
    data->Release();
    return false;
  }
  data->GetTables(out);
  ++tablesHandedOut_[index];  // the reference acquired above stays with the caller
  return true;
}

void VIntlManagerRoot::ReleaseConverterData(int32_t index) {
  // Only references handed out are given back, so that an unmatched call
  // cannot free the data the cache still points to.
  if (index < 0 || index >= intl::kConverterCount || tablesHandedOut_[index] == 0) return;
  --tablesHandedOut_[index];
  converters_[index]->Release();
}

bool VIntlManagerRoot::TranslateKey(const void*) { return false; }

bool VIntlManagerRoot::CheckEvent(const void*) { return false; }

// ----- Global root -----

VIntlManagerRoot* GetIntlManagerRoot() { return gIntlManagerRoot; }

VIntlManagerRoot* CreateIntlManagerRoot(int32_t language) {
  if (gIntlManagerRoot && gRootMadeOnFirstUse) DeleteIntlManagerRoot();
  if (!gIntlManagerRoot) {
    gRootMadeOnFirstUse = false;
    if (!new (std::nothrow) VIntlManagerRoot(language)) return nullptr;
  }
  SetGlobalIntlMgr(gIntlManagerRoot->GetDefaultIntlMgr());
  return gIntlManagerRoot;
}

void DeleteIntlManagerRoot() {
  if (gDefaultIntlMgr) gDefaultIntlMgr->Release();
  gDefaultIntlMgr = nullptr;
  delete gIntlManagerRoot;  // clears gIntlManagerRoot
  gRootMadeOnFirstUse = false;
}

VIntlMgr* GetCurrentIntlMgr() {
  if (!gIntlManagerRoot || !gIntlManagerRoot->GetCurrentMgr()) return nullptr;
  VIntlMgr* mgr = gIntlManagerRoot->GetCurrentMgr();
  mgr->Retain();
  return mgr;
}

bool SwitchKeyboardLanguage(int32_t language) {
  return gIntlManagerRoot && gIntlManagerRoot->SelectLanguage(language, 0);
}

bool QueryIntlMgrFlag2(int32_t language) {
  return AskManager(language, [](const VIntlMgr& m) { return m.IsComplexScript(); });
}

bool QueryIntlMgrFlag(int32_t language) {
  return AskManager(language, [](const VIntlMgr& m) { return m.IsRightToLeft(); });
}

bool IsDoubleByteLanguage(int32_t language) {
  return AskManager(language, [](const VIntlMgr& m) { return m.IsDoubleByte(); });
}

int32_t GetCharsetForLanguage(int16_t language) {
  int32_t primary = language;
  if (primary <= 0) primary = GetGlobalIntlMgr()->GetLanguage() & 0xFF;
  return intl::CharsetOfPrimaryLanguage(primary);
}

// ----- Global managers -----

VIntlMgr* GetGlobalIntlMgr() {
  if (gDefaultIntlMgr) return gDefaultIntlMgr;
  VIntlManagerRoot* root = EnsureRoot();
  if (!gDefaultIntlMgr && root) SetGlobalIntlMgr(root->GetDefaultIntlMgr());
  return gDefaultIntlMgr;
}

void SetGlobalIntlMgr(VIntlMgr* manager) {
  if (manager) manager->Retain();
  if (gDefaultIntlMgr) gDefaultIntlMgr->Release();
  gDefaultIntlMgr = manager;
}

VIntlMgr* GetIntlMgr(int32_t language) {
  VIntlManagerRoot* root = EnsureRoot();
  return root ? root->GetIntlMgr(language) : nullptr;
}

void ReleaseIntlMgrs() { DeleteIntlManagerRoot(); }
