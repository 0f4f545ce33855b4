// Named semaphores.
//
// A semaphore is owned by one process at a time; others may wait for it with a
// time-out.  All of them live in one list kept sorted by name: Mac Roman
// names, case not counting, accents counting and the wildcard never, the
// equality of the international comparison but through the platform's fixed
// table, so that any thread may compare.  A semaphore that is released is
// taken out of the list and kept on a list of released ones, deleted at the
// next operation that creates a semaphore or empties the list.
//
// Waiters are served oldest first.  A waiter points the process's flag wait
// slot at a wake flag on its own stack; the releaser clears the flag and hands
// the semaphore over.  A waiter that is unwound (its process ended by force)
// takes its record out on the way, so no record ever points into a freed stack.
//
// The list is guarded by a critical section, so its operations may be called
// from any thread (the host's semaphore services are); a wait leaves the
// section while it yields.  No operation yields while it holds a pointer into
// the list: the wait looks its semaphore up by name again after it yields.
// The list and the semaphores keep their storage in the C++ heap, never in
// framework handles: the platform's handle table is not guarded
// (platform/tbx_memory.h), and an operation from another thread must not
// touch it while the program's thread does.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"

// A semaphore: its name, owner and waiter records, oldest first.
class ASemaphore : public VObject {
 public:
  struct Waiter {
    int16_t* wakeFlag;  // cleared by the releaser; on the waiter's stack
    int16_t process;
  };

  // A free semaphore of the name (cut to 31 characters).
  explicit ASemaphore(TbxConstPString name);

  unsigned char name[32] = {};
  int16_t owner = 0;     // process number; 0: free
  int32_t useCount = 0;  // raised while a wait works on it
  ASemaphore* nextReleased = nullptr;

  int32_t WaiterCount() const { return int32_t(waiters_.size()); }
  // The waiter record at index (0 = oldest); a null record out of range.
  Waiter WaiterAt(int32_t index) const;
  // True when the record was appended (false when memory is short).
  bool AddWaiter(int16_t* wakeFlag, int16_t process);
  // Removes the record with this wake flag (nothing when absent).
  void RemoveWaiter(const int16_t* wakeFlag);
  // Removes the oldest record (nothing when there is none).
  void RemoveFirstWaiter();
  void RemoveAllWaiters() { waiters_.clear(); }

 private:
  std::vector<Waiter> waiters_;
};

// The list of semaphores, sorted by name.  It owns them: they are deleted when
// they leave it for good (the released list, SemaphoreClearAll, destruction).
class ASemaList : public VObject {
 public:
  ASemaList() = default;
  // Deletes the released list and the semaphores.
  ~ASemaList() override;
  ASemaList(const ASemaList&) = delete;
  ASemaList& operator=(const ASemaList&) = delete;

  int32_t GetCount() const { return int32_t(items_.size()); }
  // Index of the semaphore of that name, -1 when absent (binary search).
  int32_t FindByName(TbxConstPString name);
  // The semaphore at index, null outside 0..count-1.
  ASemaphore* SemaphoreAt(int32_t index) const;
  // Inserts in name order; false when the list could not grow.
  bool Insert(ASemaphore* semaphore);
  // Takes the semaphore at index out of the list onto the released list.
  void Retire(int32_t index);
  // Takes the semaphore at index out of the list and deletes it.
  void DeleteAt(int32_t index);
  // Deletes the semaphores of the released list.
  void DeleteReleased();
  // Deletes the released list and every semaphore; the list is left empty.
  void DeleteAll();

 private:
  std::vector<ASemaphore*> items_;
  ASemaphore* released_ = nullptr;
};

// The list, made on first use.  Null only when memory is short.
ASemaList* GetSemaphoreList();
// Deletes the list and every semaphore (shut-down).
void SemaphoreListDispose();

// True when the semaphore exists and is owned by another process; false when it
// was created now (owned by process n), was free (taken by n now), or n owns
// it.  A failure to insert a new semaphore gives true.
bool SemaphoreTest(TbxConstPString name, int16_t n);
// Takes the semaphore for the running process: false when it owns it after the
// call, true when it stays busy.  Created owned when absent; a free one is
// taken.  When another process owns it and timeOut > 0, waits up to timeOut
// ticks for it to be handed over (only inside a process: the scheduler's own
// code never waits).  May yield: yes.
bool SemaphoreWait(TbxConstPString name, int32_t timeOut);
// Releases the semaphore held by process n: the oldest waiter becomes the
// owner; one left without owner goes to the released list.  Nothing when absent
// or owned by another process.
void SemaphoreClear(TbxConstPString name, int16_t n);
// Releases every semaphore process n owns and wakes all their waiters (who then
// find it free, not theirs).  Used when a process ends.
void SemaphoreReleaseAll(int16_t n);
// Deletes the released list and empties the list.
void SemaphoreClearAll();
// Takes the semaphore for process n only when nobody holds it (n included):
// 0 when n took it (a new semaphore is made for it when absent), 1 when it
// was held already or a new one could not be made, -1 when there is no list.
int16_t SemaphoreTakeIfFree(TbxConstPString name, int16_t n);
// The owner's process number; 0 when absent or free.
int16_t SemaphoreOwner(TbxConstPString name);

// Shared default entries of many classes' operation tables.
bool AlwaysTrue2(void* first, void* second);
void EmptyHandler2(void* first, void* second);
