// The root of the framework's classes, the reference count of shared objects, and
// the message-handler base of the dialogs.
//
// Every framework object is deleted through its virtual destructor.  Objects that
// are shared derive from VObject first and IRefCountable second; their creator
// owns the first reference.
//
// The object stream protocol: an object writes its own form to an open VStream
// and reads it back.  The tag is 0 in ordinary use, or 'VVAL' when the writer is
// asked to put the value kind in front of the form; readers are always given 0
// (a reader that expects the kind reads it itself first).  Results are 0 or a
// code: the stream's first error, -2 for a class without a stream form, -3 for a
// string stored with no characters, 100 for a fixed string too small for what
// was stored.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

class VStream;

constexpr uint32_t kStreamTagValue = 0x5656414C;  // 'VVAL'

enum VObjectStreamCode : int32_t {
  kObjNoStreamForm = -2,
  kObjEmptyStoredString = -3,
  kObjStringTooLong = 100,
};

class VObject {
 public:
  VObject() = default;
  virtual ~VObject() = default;

  // Read or write the object's form at the stream's position (the stream is
  // open).  VObject's own: nothing, -2.
  virtual int32_t ReadFromStream(VStream* stream, uint32_t tag);
  virtual int32_t WriteToStream(VStream* stream, uint32_t tag);
  // The same over a fresh stream (default byte orders) on a handle or a block,
  // the form starting at its first byte.  Result: the open's error when opening
  // fails; else the stream operation's result when it is not 0; else the
  // close's result.
  // Reads the form from the handle's bytes; the handle stays the caller's.
  virtual int32_t ReadFromHandle(TbxHandle handle, uint32_t tag);
  // Writes the form into *handleVariable from its first byte and cuts the
  // handle to what was written.  A variable holding no handle gets a new one
  // (owned by the caller); a null address writes into a handle that is freed
  // again before the call returns.
  virtual int32_t WriteToHandle(TbxHandle* handleVariable, uint32_t tag);
  // Reads the form from size bytes at block (the caller's; never written).
  virtual int32_t ReadFromPtr(const void* block, int32_t size, uint32_t tag);
  // Stores 0 and answers true.
  virtual bool GetStreamVersion(int32_t* version);
};

// The reference count of shared objects: 1 at construction; Release at 1 deletes
// the object (the count it sees while being destroyed is still 1).
class IRefCountable {
 public:
  IRefCountable() = default;
  virtual ~IRefCountable() = default;
  IRefCountable(const IRefCountable&) = delete;
  IRefCountable& operator=(const IRefCountable&) = delete;

  void Retain() { ++refCount_; }
  // The new count while it stays above 0; else deletes the object and answers 0.
  int32_t Release();
  int32_t GetRefCount() const { return refCount_; }

 private:
  int32_t refCount_ = 1;
};

// The base of the application's dialogs.  Its message operations answer false;
// HandleMessage passes its arguments to the object's own DoMessage.
class VMsgHandler : public VObject {
 public:
  VMsgHandler() = default;

  virtual bool PreviewMessage(int32_t a, int32_t b, int32_t c, int32_t d);
  virtual bool HandleMessage(int32_t a, int32_t b, int32_t c, int32_t d);
  virtual bool DoMessage(int32_t a, int32_t b, int32_t c, int32_t d);
  virtual bool CheckMessage(int32_t a, int32_t b, int32_t c);

 private:
  [[maybe_unused]] int32_t reserved_ = 0;  // never read or changed after construction
};
