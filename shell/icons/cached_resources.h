// Reference-counted caches of resources that are drawn again and again
// (icons, pictures): an entry per resource number with its use count, its
// loaded handle and an object attached to it (the icon's cached bitmap).
//
// An entry's count of 0x8300 marks one that is never counted down nor
// purged by count.  An array either frees an entry as soon as its count
// reaches 0 or keeps it loaded until a purge.
//
// Entries are wider than the 12 bytes of the classic layout: the attached
// object is a pointer here.  May yield: no.
#pragma once

#include <cstdint>

#include "kernel/containers/varray.h"
#include "kernel/values/object.h"
#include "platform/tbx_types.h"

constexpr uint16_t kCacheCountPinned = 0x8300;

struct CachedResourceEntry {
  int16_t number;
  uint16_t count;
  TbxHandle handle;  // null once freed
  VObject* object;   // owned; deleted through its virtual destructor
};

class ACachedResourceArray : public VArray {
 public:
  explicit ACachedResourceArray(bool freeAtZero, int16_t growStep = 5);
  ~ACachedResourceArray() override;

  // Loads resource number (argument: the caller's, passed through); null
  // when it cannot be had.  The handle is the cache's.
  virtual TbxHandle LoadResource(int16_t number, int32_t argument) = 0;
  // Frees a handle LoadResource gave; the bytes freed.
  virtual int32_t FreeResource(TbxHandle handle, int16_t number) = 0;
  // Frees every entry's object and resource, then empties the array.
  void RemoveAll() override;

  bool freeAtZero() const { return freeAtZero_; }
  // Entry index (0-based) into *out; false outside the array.
  bool EntryAt(int32_t index, CachedResourceEntry* out);
  // Replaces entry index (nothing outside the array).
  void SetEntry(int32_t index, const CachedResourceEntry& entry);
  // The index of the entry of number, else of handle (a null handle matches
  // nothing); -1 when neither is there.
  int32_t FindEntry(int16_t number, TbxHandle handle);

 protected:
  // Frees the entry's object and resource; the bytes freed.  Requires: the
  // array locked.
  int32_t FreeEntry(CachedResourceEntry* entry);
  // Every entry's resource and object freed (the destructors).
  void FreeAll();

 private:
  bool freeAtZero_;
};

// Colour icons ('cicn') by number.
class AIconArray : public ACachedResourceArray {
 public:
  explicit AIconArray(bool freeAtZero) : ACachedResourceArray(freeAtZero, 5) {}
  ~AIconArray() override;
  TbxHandle LoadResource(int16_t number, int32_t argument) override;
  int32_t FreeResource(TbxHandle handle, int16_t number) override;
};

// Pictures by reference (the drawing layer's picture lookup).  A reference
// with bit 0x8000 is a handle of its own made unpurgeable while cached;
// any other stays loaded in its pseudo resource file while cached.
class APictArray : public ACachedResourceArray {
 public:
  explicit APictArray(bool freeAtZero) : ACachedResourceArray(freeAtZero, 5) {}
  ~APictArray() override;
  TbxHandle LoadResource(int16_t number, int32_t argument) override;
  int32_t FreeResource(TbxHandle handle, int16_t number) override;
};

// The picture lookup APictArray loads through: FindPictResource(flags,
// reference) of the drawing layer, which installs it.  Absent: no picture.
void SetPictureLookupHook(TbxHandle (*find)(int16_t flags, int16_t reference));

// The entry of number, its count raised (not a pinned one): a purged handle
// is loaded again with count 1; a missing entry is loaded and added with
// count 1.  The entry's index, or -1 when it cannot be loaded or added.
int32_t CacheAcquire(ACachedResourceArray* array, int16_t number, int32_t argument);
// The same; the entry's handle, or null.
TbxHandle CacheAcquireHandle(ACachedResourceArray* array, int16_t number, int32_t argument);
// Counts the entry of number (else of handle) down, except a pinned one; at
// 0 in an array that frees at zero its object and resource are freed.  The
// bytes freed.
int32_t CacheRelease(ACachedResourceArray* array, int16_t number, TbxHandle handle);
// Frees the resources and objects of the entries whose count is 0, in entry
// order, until at least wanted bytes were freed (all of them for 0 or less).
// The bytes freed.
int32_t CachePurgeUnused(ACachedResourceArray* array, int32_t wanted);
