#include "processes/semaphores.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>

#include "platform/mac_roman.h"
#include "processes/processes_int.h"

namespace {

constexpr int kSemaphoreNameMax = 31;

ASemaList* semaphore_list = nullptr;

// The critical section of the list: the host's semaphore services may be
// called from any thread.  Recursive, as the public operations call each
// other.  A wait leaves it while it yields.
std::recursive_mutex& ListMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}
using ListLock = std::lock_guard<std::recursive_mutex>;

// Names compare byte by byte through the platform's fixed Mac Roman table,
// case not counting (A-Z and the accented capitals as their small letters),
// accents counting and the wildcard never; a zero byte ends a name, and a
// name that begins another sorts first.  That is the equality the
// international manager gives Mac Roman names, with a strict order for the
// binary search, but it reads nothing the program's thread may change: the
// host's semaphore services run on any thread, and the manager's converter,
// collator and the global manager itself belong to the program's thread.
int32_t CompareNames(TbxConstPString a, TbxConstPString b) {
  auto length = [](TbxConstPString name) {
    const int n = name[0] > kSemaphoreNameMax ? kSemaphoreNameMax : name[0];
    int used = 0;
    while (used < n && name[used + 1] != 0) ++used;
    return used;
  };
  const int na = length(a);
  const int nb = length(b);
  for (int i = 1; i <= na && i <= nb; ++i) {
    const unsigned char x = tbx::MacRomanToLower(a[i]);
    const unsigned char y = tbx::MacRomanToLower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return na < nb ? -1 : (na > nb ? 1 : 0);
}

// The process number semaphores are owned by: the current task's.
int16_t CurrentOwnerNumber() {
  if (CurrentTaskUser != nullptr && CurrentTaskUser->processNumber != 0) {
    return CurrentTaskUser->processNumber;
  }
  return GetCurrentProcessNum();
}

// Creates a semaphore owned by n and inserts it; false when either failed.
bool CreateOwned(ASemaList* list, TbxConstPString name, int16_t n) {
  list->DeleteReleased();
  auto* semaphore = new (std::nothrow) ASemaphore(name);
  if (semaphore == nullptr) return false;
  semaphore->owner = n;
  if (!list->Insert(semaphore)) {
    delete semaphore;
    return false;
  }
  return true;
}

// Keeps a waiter's record for as long as its frame lives: on a forced end the
// frame is unwound and the record must not outlive the wake flag it points to.
class WaiterRecord {
 public:
  WaiterRecord(TbxConstPString name, int16_t* wake) : name_(name), wake_(wake) {}
  ~WaiterRecord() {
    ProcessWaitOnFlag(nullptr);
    ProcessSetWaitTime(GetCurrentProcessNum(), 0);
    const ListLock lock(ListMutex());
    ASemaList* list = semaphore_list;
    if (list == nullptr) return;
    const int32_t index = list->FindByName(name_);
    if (index < 0) return;
    ASemaphore* semaphore = list->SemaphoreAt(index);
    semaphore->RemoveWaiter(wake_);
    if (semaphore->useCount > 0) --semaphore->useCount;
  }
  WaiterRecord(const WaiterRecord&) = delete;
  WaiterRecord& operator=(const WaiterRecord&) = delete;

 private:
  TbxConstPString name_;
  int16_t* wake_;
};

}  // namespace

ASemaphore::ASemaphore(TbxConstPString source) {
  const int n = source[0] > kSemaphoreNameMax ? kSemaphoreNameMax : source[0];
  name[0] = static_cast<unsigned char>(n);
  for (int i = 1; i <= n; ++i) name[i] = source[i];
}

ASemaphore::Waiter ASemaphore::WaiterAt(int32_t index) const {
  if (index < 0 || size_t(index) >= waiters_.size()) return Waiter{nullptr, 0};
  return waiters_[size_t(index)];
}

bool ASemaphore::AddWaiter(int16_t* wakeFlag, int16_t process) {
  try {
    waiters_.push_back(Waiter{wakeFlag, process});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void ASemaphore::RemoveWaiter(const int16_t* wakeFlag) {
  for (auto it = waiters_.begin(); it != waiters_.end(); ++it) {
    if (it->wakeFlag != wakeFlag) continue;
    waiters_.erase(it);
    return;
  }
}

void ASemaphore::RemoveFirstWaiter() {
  if (!waiters_.empty()) waiters_.erase(waiters_.begin());
}

ASemaList::~ASemaList() { DeleteAll(); }

ASemaphore* ASemaList::SemaphoreAt(int32_t index) const {
  if (index < 0 || size_t(index) >= items_.size()) return nullptr;
  return items_[size_t(index)];
}

int32_t ASemaList::FindByName(TbxConstPString name) {
  int32_t low = 0;
  int32_t high = GetCount() - 1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const int32_t c = CompareNames(name, SemaphoreAt(middle)->name);
    if (c == 0) return middle;
    if (c < 0) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return -1;
}

bool ASemaList::Insert(ASemaphore* semaphore) {
  // After the last name that sorts before or equal to it.
  size_t low = 0;
  size_t high = items_.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (CompareNames(items_[middle]->name, semaphore->name) <= 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  try {
    items_.insert(items_.begin() + std::ptrdiff_t(low), semaphore);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void ASemaList::Retire(int32_t index) {
  ASemaphore* semaphore = SemaphoreAt(index);
  if (semaphore == nullptr) return;
  items_.erase(items_.begin() + index);
  semaphore->nextReleased = released_;
  released_ = semaphore;
}

void ASemaList::DeleteAt(int32_t index) {
  ASemaphore* semaphore = SemaphoreAt(index);
  if (semaphore == nullptr) return;
  items_.erase(items_.begin() + index);
  delete semaphore;
}

void ASemaList::DeleteAll() {
  DeleteReleased();
  for (ASemaphore* semaphore : items_) delete semaphore;
  items_.clear();
}

void ASemaList::DeleteReleased() {
  while (released_ != nullptr) {
    ASemaphore* next = released_->nextReleased;
    delete released_;
    released_ = next;
  }
}

ASemaList* GetSemaphoreList() {
  const ListLock lock(ListMutex());
  if (semaphore_list == nullptr) semaphore_list = new (std::nothrow) ASemaList;
  return semaphore_list;
}

void SemaphoreListDispose() {
  const ListLock lock(ListMutex());
  delete semaphore_list;
  semaphore_list = nullptr;
}

bool SemaphoreTest(TbxConstPString name, int16_t n) {
  const ListLock lock(ListMutex());
  ASemaList* list = GetSemaphoreList();
  if (list == nullptr) return true;
  const int32_t index = list->FindByName(name);
  if (index < 0) return !CreateOwned(list, name, n);
  ASemaphore* semaphore = list->SemaphoreAt(index);
  if (semaphore->owner == 0) semaphore->owner = n;
  return semaphore->owner != n;
}

bool SemaphoreWait(TbxConstPString name, int32_t timeOut) {
  std::unique_lock<std::recursive_mutex> lock(ListMutex());
  ASemaList* list = GetSemaphoreList();
  if (list == nullptr) return true;
  const int16_t self = CurrentOwnerNumber();
  int32_t index = list->FindByName(name);
  if (index < 0) return !CreateOwned(list, name, self);
  ASemaphore* semaphore = list->SemaphoreAt(index);
  if (semaphore->owner == 0) semaphore->owner = self;
  bool busy = semaphore->owner != self;
  if (!busy || timeOut <= 0 || !InsideProcess) return busy;

  int16_t wake = 1;
  if (!semaphore->AddWaiter(&wake, self)) return busy;
  ++semaphore->useCount;
  lock.unlock();  // never held across a yield
  {
    WaiterRecord record(name, &wake);
    ProcessWaitOnFlag(&wake);
    ProcessSetWaitTime(GetCurrentProcessNum(), static_cast<uint32_t>(timeOut));
    ProcessYield();
  }
  lock.lock();
  // The semaphore may have been handed over, released or deleted meanwhile.
  list = semaphore_list;
  if (list == nullptr) return true;
  index = list->FindByName(name);
  if (index < 0) return true;
  semaphore = list->SemaphoreAt(index);
  return semaphore->owner != self;
}

void SemaphoreClear(TbxConstPString name, int16_t n) {
  const ListLock lock(ListMutex());
  ASemaList* list = semaphore_list;
  if (list == nullptr) return;
  const int32_t index = list->FindByName(name);
  if (index < 0) return;
  ASemaphore* semaphore = list->SemaphoreAt(index);
  if (semaphore->owner != n) return;
  if (semaphore->WaiterCount() == 0) {
    semaphore->owner = 0;
    list->Retire(index);
    return;
  }
  // The oldest waiter wakes as the owner; its record goes now, so that a
  // second release cannot pick it again.
  const ASemaphore::Waiter first = semaphore->WaiterAt(0);
  std::atomic_ref<int16_t>(*first.wakeFlag).store(0);
  semaphore->owner = first.process;
  semaphore->RemoveFirstWaiter();
}

void SemaphoreReleaseAll(int16_t n) {
  const ListLock lock(ListMutex());
  ASemaList* list = semaphore_list;
  if (list == nullptr) return;
  list->DeleteReleased();
  for (int32_t i = list->GetCount() - 1; i >= 0; --i) {
    ASemaphore* semaphore = list->SemaphoreAt(i);
    if (semaphore->owner != n) continue;
    for (int32_t w = 0; w < semaphore->WaiterCount(); ++w) {
      std::atomic_ref<int16_t>(*semaphore->WaiterAt(w).wakeFlag).store(0);
    }
    semaphore->owner = 0;
    semaphore->RemoveAllWaiters();
    if (semaphore->useCount == 0) list->DeleteAt(i);
  }
}

void SemaphoreClearAll() {
  const ListLock lock(ListMutex());
  ASemaList* list = semaphore_list;
  if (list == nullptr) return;
  list->DeleteAll();
}

int16_t SemaphoreOwner(TbxConstPString name) {
  const ListLock lock(ListMutex());
  ASemaList* list = semaphore_list;
  if (list == nullptr) return 0;
  const int32_t index = list->FindByName(name);
  return index < 0 ? 0 : list->SemaphoreAt(index)->owner;
}

int16_t SemaphoreTakeIfFree(TbxConstPString name, int16_t n) {
  const ListLock lock(ListMutex());
  ASemaList* list = GetSemaphoreList();
  if (list == nullptr) return -1;
  const int32_t index = list->FindByName(name);
  if (index < 0) return CreateOwned(list, name, n) ? 0 : 1;
  ASemaphore* semaphore = list->SemaphoreAt(index);
  if (semaphore->owner != 0) return 1;
  semaphore->owner = n;
  return 0;
}

bool AlwaysTrue2(void*, void*) { return true; }
void EmptyHandler2(void*, void*) {}
