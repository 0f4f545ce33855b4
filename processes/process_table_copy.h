// The process table as a thread other than the program's may read it.
//
// The table belongs to the program's thread: it changes as processes start and
// end, and its entries move when it grows, so another thread (a plug-in's
// request to the host entry's semaphore services) never reads it.  It reads
// this copy instead: for each process number, whether the process takes
// requests (its entry is in use, or it is running, and its task is not
// ending).  The program's thread writes the copy under its lock whenever the
// table changes; a reader holds the same lock for as long as it acts on what
// it read, so a process's end is never published in the middle of the act.
//
// Lock order: the copy's lock comes before the semaphore list's.
#pragma once

#include <cstdint>
#include <mutex>

// Writes the copy from the table as it stands.  The program's thread only:
// the scheduler's start, creation and deletion of a process.
void PublishProcessTable();
// After process n's stretch: writes n's answer alone, or the whole copy when
// the table grew or something marked it changed since the last writing.  A
// stretch changes only its own process's answer unless it ends a task or
// forgets one (MarkProcessTableChanged), so a switch costs the same however
// many processes there are.  The program's thread only.
void PublishProcessAfterStretch(int16_t n);
// Marks that a task's ending mark or a process entry's saved task changed:
// the next stretch's end writes the whole copy.  The program's thread only.
void MarkProcessTableChanged();
// Marks process n as taking no more requests in the copy, before what it held
// for others is given back (the end of its task).  The program's thread only.
void WithdrawProcessFromCopy(int16_t n);
// Empties the copy (the table is gone).
void ClearProcessTableCopy();

// Holds the copy from construction to destruction.  Never kept across a call
// that may yield or wait, and never made on the program's thread while that
// thread publishes (it does not nest).
class ProcessTableCopy {
 public:
  ProcessTableCopy();
  ProcessTableCopy(const ProcessTableCopy&) = delete;
  ProcessTableCopy& operator=(const ProcessTableCopy&) = delete;
  // True when process n took requests when the copy was last written; false
  // for 0 and any number outside the table.
  bool TakesRequests(int16_t n) const;

 private:
  std::lock_guard<std::mutex> lock_;
};
