#include "resources/pseudo/pseudo_manager.h"

#include <algorithm>

#include "resources/runtime/memory_shortage.h"

OSErr ResErrorCode = 0;

namespace {

CPseudoResManager* gManager = nullptr;
PseudoManagerHooks gHooks;
PseudoCompareNamesProc gCompareNames = nullptr;

int32_t PurgeRoutine(int32_t wanted) { return gManager != nullptr ? gManager->Purge(wanted) : 0; }

}  // namespace

void SetPseudoManagerHooks(const PseudoManagerHooks& hooks) { gHooks = hooks; }
const PseudoManagerHooks& GetPseudoManagerHooks() { return gHooks; }
void SetPseudoCompareNames(PseudoCompareNamesProc proc) { gCompareNames = proc; }
PseudoCompareNamesProc GetPseudoCompareNames() { return gCompareNames; }

CPseudoResManager::CPseudoResManager() = default;

CPseudoResManager::~CPseudoResManager() {
  // Newest first, so that a companion goes with its file.
  while (!files_.empty()) CloseFile(files_.back(), false);
  if (gManager == this) gManager = nullptr;
}

CPseudoResManager* CPseudoResManager::Get() { return gManager; }

CPseudoResManager* PseudoResManagerInit() {
  if (gManager == nullptr) {
    gManager = new CPseudoResManager;
    SetPseudoPurgeProc(&PurgeRoutine);
  }
  return gManager;
}

void PseudoResManagerExit() {
  CPseudoResManager* m = gManager;
  delete m;
  gManager = nullptr;
  SetPseudoPurgeProc(nullptr);
}

int16_t CPseudoResManager::NextRefNum() {
  // From 1 upwards; after 32767 the numbers start again at 1, skipping the
  // ones still in use.
  for (;;) {
    const int16_t ref = nextRef_;
    nextRef_ = nextRef_ == 32767 ? 1 : int16_t(nextRef_ + 1);
    if (FindFileByRef(ref) == nullptr) return ref;
  }
}

CPseudoResFile* CPseudoResManager::NewFile(const TbxFileSpec& fileSpec, bool readOnly) {
  auto* file = new CPseudoResFile(fileSpec, readOnly);
  file->setRefNum(NextRefNum());
  files_.push_back(file);
  return file;
}

CPseudoCustResFile* CPseudoResManager::NewCompanion(const TbxFileSpec& fileSpec, OSType creator) {
  auto* file = new CPseudoCustResFile(fileSpec, creator);
  file->setRefNum(NextRefNum());
  files_.push_back(file);
  return file;
}

CPseudoResFile* CPseudoResManager::FindFileByRef(int16_t ref) const {
  if (ref == 0) return nullptr;
  for (CPseudoResFile* f : files_) {
    if (f->refNum() == ref) return f;
  }
  return nullptr;
}

bool CPseudoResManager::InChain(const CPseudoResFile* file) const {
  for (const CPseudoResFile* f = newest_; f != nullptr; f = f->next) {
    if (f == file) return true;
  }
  return false;
}

void CPseudoResManager::EnterChain(CPseudoResFile* file) {
  if (InChain(file)) LeaveChain(file);
  file->next = newest_;
  newest_ = file;
  current_ = file;
}

void CPseudoResManager::LeaveChain(CPseudoResFile* file) {
  CPseudoResFile* newer = nullptr;
  CPseudoResFile* f = newest_;
  while (f != nullptr && f != file) {
    newer = f;
    f = f->next;
  }
  if (f == nullptr) return;
  if (newer == nullptr) {
    newest_ = file->next;
  } else {
    newer->next = file->next;
  }
  if (current_ == file) current_ = file->next != nullptr ? file->next : newer;
  file->next = nullptr;
}

bool CPseudoResManager::Use(CPseudoResFile* file) {
  if (!InChain(file)) return false;
  current_ = file;
  return true;
}

void CPseudoResManager::CloseFile(CPseudoResFile* file, bool update) {
  file->Close(update);
  const OSErr result = ResErrorCode;
  delete file;
  ResErrorCode = result;
}

void CPseudoResManager::Forget(CPseudoResFile* file) {
  LeaveChain(file);
  if (structure_ == file) structure_ = nullptr;
  files_.erase(std::remove(files_.begin(), files_.end(), file), files_.end());
  for (CPseudoResFile* f : files_) f->ForgetCompanion(file);
}

void CPseudoResManager::SetStructureFile(CPseudoResFile* file) {
  structure_ = file;
  if (file != nullptr) file->setOwner(kPseudoOwnerStructure);
}

CPseudoResFile* CPseudoResManager::FindFileWithEntry(TbxResType type, int16_t id,
                                                     bool includeHidden) const {
  for (CPseudoResFile* f = current_; f != nullptr; f = f->next) {
    int16_t t = 0, e = 0;
    if (f->FindEntry(type, id, &t, &e, includeHidden)) return f;
  }
  return nullptr;
}

CPseudoResFile* CPseudoResManager::FindFileOfHandle(TbxHandle h) {
  if (!h) return nullptr;
  for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
    if ((*it)->HoldsHandle(h)) return *it;
  }
  return nullptr;
}

bool CPseudoResManager::AddResource(TbxHandle h, TbxResType type, int16_t id) {
  if (current_ == nullptr) {
    ResErrorCode = kPseudoErrNoFile;
    return false;
  }
  return current_->AddResource(h, type, id, true);
}

bool CPseudoResManager::PutResourceData(const void* data, int32_t size, TbxResType type, int16_t id,
                                        uint32_t time) {
  if (current_ == nullptr) {
    ResErrorCode = kPseudoErrNoFile;
    return false;
  }
  return current_->PutResourceData(data, size, type, id, time);
}

TbxHandle CPseudoResManager::GetResource(TbxResType type, int16_t id, bool includeHidden) {
  CPseudoResFile* f = FindFileWithEntry(type, id, includeHidden);
  if (f == nullptr) {
    ResErrorCode = kPseudoErrNotFound;
    return TbxHandle{};
  }
  return f->GetResource(type, id, includeHidden);
}

bool CPseudoResManager::VisitResource(TbxResType type, int16_t id, bool includeHidden,
                                      PseudoVisitor visitor, void* user) {
  ResErrorCode = kPseudoErrNotFound;
  for (CPseudoResFile* f = current_; f != nullptr; f = f->next) {
    if (f->VisitResource(type, id, includeHidden, visitor, user)) return true;
    if (ResErrorCode != kPseudoErrNotFound) return false;
  }
  return false;
}

int16_t CPseudoResManager::FindNamedResource(TbxResType type, TbxConstPString name,
                                             bool skipCheck) {
  for (CPseudoResFile* f = current_; f != nullptr; f = f->next) {
    const int16_t id = f->FindNamedResource(type, name, skipCheck);
    if (id != 0) return id;
  }
  ResErrorCode = kPseudoErrNotFound;
  return 0;
}

bool CPseudoResManager::GetResourceName(TbxResType type, int16_t id, TbxPString out) {
  out[0] = 0;
  CPseudoResFile* f = FindFileWithEntry(type, id, true);
  if (f == nullptr) {
    ResErrorCode = kPseudoErrNotFound;
    return false;
  }
  return f->GetResourceName(type, id, out);
}

bool CPseudoResManager::SetResourceName(TbxResType type, int16_t id, TbxConstPString name) {
  CPseudoResFile* f = FindFileWithEntry(type, id, true);
  if (f == nullptr) {
    ResErrorCode = kPseudoErrNotFound;
    return false;
  }
  return f->SetResourceName(type, id, name);
}

TbxHandle CPseudoResManager::GetTypeNameList(TbxResType type) {
  if (current_ == nullptr) {
    ResErrorCode = kPseudoErrNoFile;
    return TbxHandle{};
  }
  return current_->GetTypeNameList(type);
}

TbxHandle CPseudoResManager::GetTypeIDs(TbxResType type, int16_t* count) {
  if (count) *count = 0;
  if (current_ == nullptr) {
    ResErrorCode = kPseudoErrNoFile;
    return TbxHandle{};
  }
  return current_->GetTypeIDs(type, count);
}

TbxHandle CPseudoResManager::GetTypeList() {
  if (current_ == nullptr) {
    ResErrorCode = kPseudoErrNoFile;
    return TbxHandle{};
  }
  return current_->GetTypeList();
}

int32_t CPseudoResManager::GetResourceSize(TbxResType type, int16_t id) {
  CPseudoResFile* f = FindFileWithEntry(type, id, true);
  if (f == nullptr) {
    ResErrorCode = kPseudoErrNotFound;
    return 0;
  }
  const int32_t size = f->GetResourceSize(type, id);
  return size < 0 ? 0 : size;
}

bool CPseudoResManager::WriteResource(TbxHandle h) {
  CPseudoResFile* f = FindFileOfHandle(h);
  if (f == nullptr) {
    ResErrorCode = kPseudoErrNotResource;
    return false;
  }
  return f->WriteResource(h);
}

TbxHandle CPseudoResManager::GetResourceNoLoad(TbxResType type, int16_t id) {
  CPseudoResFile* f = FindFileWithEntry(type, id, true);
  if (f == nullptr) {
    ResErrorCode = kPseudoErrNotFound;
    return TbxHandle{};
  }
  return f->GetResourceNoLoad(type, id);
}

int32_t CPseudoResManager::Purge(int32_t bytes) {
  // Four times the request, in passes that take ever more used data.
  const int64_t target = int64_t(bytes) * 4;
  const int32_t wanted = int32_t(std::min<int64_t>(target, INT32_MAX));
  int32_t freed = 0;
  for (int32_t threshold : {1, 2, 32000}) {
    for (auto it = files_.rbegin(); it != files_.rend() && freed < wanted; ++it) {
      freed += (*it)->Purge(wanted - freed, threshold);
    }
    if (freed >= wanted) break;
  }
  return freed;
}
