// The host object registry: what a 32-bit slot of a host service block names.
//
// The parameter block of the host service entry carries 32-bit slots
// (pointer, paramA to paramD, longOut), and a machine address does not fit in
// them.  Handles travel as their TbxHandle ids; every other object a caller
// passes (a value cell, a rectangle, an event record, a routine, a buffer, a
// window, a form context) is registered here first and travels as the id the
// registry gives it.  A service resolves the id by the kind it expects.
//
// An id is (generation << 16) | slot, slot 1..65535 and generation 1..32767:
// never 0, never negative, so it cannot be mistaken for "none" or for a
// refusal.  A released slot's generation moves on, so an id kept after its
// release (a stale id) resolves to nothing even when the slot is reused.
//
// The registry holds addresses only: it never owns, copies or frees the
// objects.  Its operations are guarded by one lock, so a service called from
// another thread may resolve ids as well.
#pragma once

#include <cstdint>

enum class HostObjectKind : uint8_t {
  kNone = 0,
  kValueCell = 1,
  kRect = 2,
  kEvent = 3,
  kHostEntry = 4,  // the host service entry handed to a plug-in at its start
  kBuffer = 5,
  kWindow = 6,
  kFormContext = 7,
  kFolder = 8,         // a VFolder the host answers (special folders)
  kMemoryManager = 9,  // the framework's pool and memory manager (service 433)
  // Routines: one kind per signature, so that a service calling a routine
  // it resolved never calls one of another signature.
  kConversionRoutine = 10,     // the text/date/time/number conversions (service 401)
  kCacheShortageRoutine = 11,  // int32_t(int32_t): the cache's shortage routine (service 69)
  kControlAction = 12,         // void(TbxControl, int16_t): a control's track action (service 300)
  kProcessEntry = 13,          // void(): a new process's entry (services 85, 158)
  // void(uint32_t dialog, const TbxEvent*, TbxConstPString name, int16_t
  // number): a dialog's event router (services 203, 385)
  kDialogEventRouter = 14,
  kDialogEventFilter = 15,  // uint8_t(uint32_t dialog, int32_t value): service 358
  kDialogObject = 16,       // a framework dialog (VDialQz) bound to its context (258)
};

// Registers object (size bytes, 0 for an object without a byte size such as a
// routine or a window) under kind.  Returns its id; 0 when object is null, the
// kind is kNone, size is negative or every slot is taken (nothing registered).
uint32_t HostObjectRegister(HostObjectKind kind, void* object, int32_t size);
// The same for an object no service may change (the program's own data
// handed out to be read): HostObjectResolve refuses its id, only
// HostObjectResolveRead gives it.
uint32_t HostObjectRegisterReadOnly(HostObjectKind kind, const void* object, int32_t size);
// The object of id when it is registered under kind, holds at least minSize
// bytes and may be changed; null for an unknown, stale or wrong-kind id, a
// smaller object or a read-only one.
void* HostObjectResolve(uint32_t id, HostObjectKind kind, int32_t minSize = 0);
// The same for reading only: read-only objects too.
const void* HostObjectResolveRead(uint32_t id, HostObjectKind kind, int32_t minSize = 0);
// The registered size of id under kind; -1 for an unknown, stale or
// wrong-kind id.
int32_t HostObjectSize(uint32_t id, HostObjectKind kind);
// Ends id: true when it was live.  An unknown or stale id changes nothing.
bool HostObjectRelease(uint32_t id);

// Registers an object for the life of a scope (one host call): released when
// the scope ends.
class ScopedHostObject {
 public:
  ScopedHostObject(HostObjectKind kind, void* object, int32_t size)
      : id_(HostObjectRegister(kind, object, size)) {}
  ~ScopedHostObject() {
    if (id_ != 0) HostObjectRelease(id_);
  }
  ScopedHostObject(const ScopedHostObject&) = delete;
  ScopedHostObject& operator=(const ScopedHostObject&) = delete;
  uint32_t id() const { return id_; }

 private:
  uint32_t id_;
};
