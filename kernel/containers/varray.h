// VArray: the framework's growable array of fixed-size elements in one movable
// block (TbxHandle), and the base of the typed arrays (varray_types.h,
// object_ptr_array.h) and of the application's own array classes.
//
// Indexes are 0-based.  The handle holds `capacity` elements; the first `count`
// are in use.  Growth goes straight to the platform's handle calls and adds the
// grow step (Append, InsertAt) or what Reserve asks for; the handle never
// shrinks except through RemoveAll and DetachHandle.
//
// Element data is reached only between Lock and Unlock: the lock count nests,
// and the handle is locked while it is above 0.  A locked handle may be unable
// to grow (the platform cannot move it), so callers unlock before they insert.
//
// The optional sorted order (kVArraySorted) makes Add insert at the place a
// binary search finds and Find search the same way.  Compare decides the order;
// the base compares the element addresses themselves, so every array that
// searches or sorts by content supplies its own Compare.
#pragma once

#include <cstdint>

#include "kernel/containers/streamable_object.h"
#include "platform/tbx_types.h"

// VArray flags.
enum : uint16_t {
  kVArraySorted = 0x0001,  // kept in Compare order: Add inserts in place
};

class VArray : public VStreamableObject {
 public:
  // An empty array (count and capacity 0) over a new empty handle.  When the
  // platform cannot give even that, the handle is null: every growth then
  // fails and GetData answers null.
  VArray(int16_t elementSize, int16_t growStep, uint16_t flags = 0);
  // Disposes the handle.
  ~VArray() override;
  VArray(const VArray&) = delete;
  VArray& operator=(const VArray&) = delete;

  // The virtual operations, in slot order.

  // Replaces the contents by a copy of other's elements (count x this array's
  // element size bytes, never more than other holds).  False when the room
  // could not be had; the array is then empty.
  virtual bool CopyFrom(VArray* other);
  // Append, or with kVArraySorted the insertion at the binary search's place
  // (in front of an equal element that the search met).  The element's index,
  // or -1 when the array could not grow (contents unchanged).
  virtual int32_t Add(const void* element);
  // Adds n elements at the end (zero bytes when clear is set, else whatever the
  // handle held there) and answers the index of the first, or -1 when room for
  // n more could not be had (nothing changes; a negative n also gives -1).
  virtual int32_t Grow(int32_t n, bool clear);
  // Inserts a copy of the element at index; an index at or past the count
  // appends, a negative one inserts at 0.  False when the array could not grow
  // (contents unchanged).
  virtual bool InsertAt(const void* element, int32_t index);
  // Copies element index to destination.  Outside 0..count-1 the destination
  // is set to zero bytes (the default element).
  virtual void GetAt(int32_t index, void* destination);
  // Removes element index (nothing outside 0..count-1).
  virtual void DeleteAt(int32_t index);
  // Removes n elements from first on, cut at the last element (nothing when
  // first is outside 0..count-1 or n is then 0 or less).
  virtual void DeleteRange(int32_t first, int32_t n);
  // Removes the last element (nothing when empty).
  virtual void DeleteLast();
  // Empties the array: unlocks it when locked, cuts the handle to 0 bytes and
  // sets count, capacity and lock count to 0.
  virtual void RemoveAll();
  // The index of an element that compares equal to the key (the first one
  // scanning from 0; with kVArraySorted the one the binary search meets), or -1.
  virtual int32_t Find(const void* key);
  // Makes room for n more elements: nothing when it is there already; else
  // (n plus the grow step when withStep is set) more than the count.  Answers
  // the capacity, or the platform's negative memory error when the handle could
  // not grow (capacity and contents unchanged).
  virtual int32_t Reserve(int32_t n, bool withStep);
  virtual int32_t GetCount();
  virtual void Lock();
  virtual void Unlock();
  // Sorts the elements in Compare order, ascending or descending.
  virtual void Sort(bool ascending);
  // The byte size of the element handle (capacity x element size).
  virtual int32_t GetByteSize();
  // 1 when a sorts after b, -1 when before, 0 when equal.  The base orders the
  // two addresses (unsigned).
  virtual int32_t Compare(const void* a, const void* b);
  // Appends a copy of the element, growing the handle by the grow step when
  // full.  The element's index, or -1 when the array could not grow.
  virtual int32_t Append(const void* element);
  // Quicksort of [first, end) in Compare order; the sub-ranges go through the
  // same virtual operation, so an override is used for them too.
  virtual void SortRangeAscending(int32_t first, int32_t end);
  virtual void SortRangeDescending(int32_t first, int32_t end);

  // The address of element 0, or null without a handle (or with no data).
  // Valid only while the array is locked.
  void* GetData();
  // Hands the handle (trimmed to count elements) to the caller, who owns it;
  // the array is left empty and unlocked over a new empty handle.
  TbxHandle DetachHandle();
  // Disposes the array's handle and adopts h (which may be null); count and
  // capacity become h's byte size divided by the element size.
  void SetHandle(TbxHandle h);
  // Add of the 32-bit value's address.
  int32_t AddLong(int32_t value);

  int32_t GetCapacity() const { return capacity_; }
  int16_t GetElementSize() const { return elementSize_; }
  int16_t GetGrowStep() const { return growStep_; }
  int16_t GetLockCount() const { return lockCount_; }
  uint16_t GetFlags() const { return flags_; }
  TbxHandle GetHandle() const { return handle_; }

 protected:
  // The address of element index inside the locked data.
  uint8_t* ElementAt(void* data, int32_t index) const;
  // Resizes the handle to elements x element size bytes.  0, or the
  // platform's memory error (negative) when it did not take the size.
  int32_t ResizeTo(int64_t elements);
  // Makes room for one more element the way Append does: true when there is.
  bool RoomForOne();
  // The binary search over the elements: true with *index at an equal element,
  // else false with *index at the insertion place.  Requires: locked.
  bool Search(const void* key, int32_t* index);
  // Swaps elements a and b byte by byte.  Requires: locked.
  void SwapElements(int32_t a, int32_t b);

  int32_t count_ = 0;
  int32_t capacity_ = 0;
  TbxHandle handle_;
  int16_t growStep_;
  int16_t elementSize_;
  int16_t lockCount_ = 0;
  uint16_t flags_;

 private:
  // The shared body of the two quicksorts; descending reverses both tests.
  void SortRange(int32_t first, int32_t end, bool ascending);
};
