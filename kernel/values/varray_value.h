// Value arrays: arrays of booleans, 16-bit and 32-bit integers, reals, dates,
// strings and pictures that are themselves values.
//
// The language's arrays and the columns that list boxes and grids bind to are
// value arrays.  VArrayValue keeps the elements of every class in one handle
// of the global memory manager:
//
//   class          kind  element kind  one element            element size
//   VArrayBoolean  100   1             one bit (see below)    0
//   VArrayWord     101   2             int16_t                2
//   VArrayLong     102   3             int32_t                4
//   VArrayReal     104   5             IEEE double            8
//   VArrayDate     106   7             DateRec                6
//   VArrayString   107   8             VString*, owned        pointer size
//   VArrayImage    109   10            image value*, owned    pointer size
//
// Booleans are packed: element i (from 1) is bit (i - 1) mod 8, counted from
// the least significant bit, of byte (i - 1) div 8.  The handle holds
// `capacity` elements from the element offset (always 0 here); the first
// `count` are in use.  A null pointer in a string or picture array is a
// missing element.  Pointers take 8 bytes on this 64-bit build.
//
// Positions are 1-based.  Every value operation takes an element index:
// 1..count, or -1 for the current element (0 when there is none).  Any other
// index makes a Get operation answer its default (false, 0, 0.0, the empty
// date; GetString and GetValue clear the target) and a From operation do
// nothing.  SetNull and IsNull concern the whole array.
//
// An array may be kept sorted (ascending): it sorts itself again after the
// setting operations listed with each class and after InsertElements without
// the keep flag.  Arrays may be linked into one chain: appending with the
// also-linked flag gives every other array of the chain an empty element at
// the same index, and Sort reorders every array of the chain row for row.
// Inserting and deleting elements do not follow the links.
//
// The current element is an index, not a reference: inserts and deletes leave
// it (clamped to the count); Sort makes it follow its element.
//
// The element handle is locked only for the duration of each operation (and
// between LockElements and UnlockElements); nothing resizes it while it is
// locked.  Not thread-safe.
//
// Sources: storage and array operations varray_value.cc, sorting and links
// varray_value_sort.cc, each class in varray_value_<kind>.cc, the stream forms
// varray_value_stream.cc.
#pragma once

#include <cstdint>
#include <cstring>

#include "kernel/containers/chain_list.h"
#include "kernel/values/vmultiple.h"
#include "kernel/values/vvalue.h"
#include "platform/tbx_types.h"

class VResourceFile;
class VString;

// The chain shared by the arrays linked together.  It holds the arrays (as
// VObject pointers) but never deletes them: an array leaves it when it is
// unlinked or destroyed.
using VLinkedArrays = VChainListPtrOf<VObject*>;

class VArrayValue : public VValueMultiple {
 public:
  // Unlinks the array (LinkTo(nullptr)), deletes the element objects of a
  // string or picture array and disposes the handle.
  ~VArrayValue() override;
  VArrayValue& operator=(const VArrayValue&) = delete;

  bool IsArray() const override { return true; }
  bool IsComparable() const override { return true; }
  // Deletes every element (DeleteElements(1, count)); the index is ignored.
  void Clear(int32_t index = -1) override;
  int32_t GetCount() const override { return count_; }

  // ----- Array operations, in their slot order. -----

  // Sets the count.  A negative count counts as 0; nothing happens when the
  // count does not change.  When the count exceeds the capacity, or when
  // exact is set, the capacity becomes the count (booleans: the next multiple
  // of 8) and the handle is resized to it, zero-filling what is added; so the
  // capacity shrinks only with exact.  Elements that come back within the
  // capacity keep their former bytes; a string or picture array first deletes
  // the element objects beyond the new count.  A current element beyond the
  // count becomes the count.  False when the resize failed: nothing else
  // changed then (the memory manager's GetStatus() tells why).
  virtual bool SetCount(int32_t count, bool exact = false);
  // Find (of each class) with value taken in the element type: GetBoolean,
  // GetWord, GetLong, GetReal, GetDate, the text for strings.  -1 for picture
  // arrays and for a null value.
  virtual int32_t FindValue(const VValue* value, int32_t start, bool forward,
                            int32_t test) const = 0;
  // Becomes a copy of other, an array of the same class: its element objects
  // deleted, other's offset, size, capacity, count and current element taken
  // with a duplicate of other's handle, and other's element objects cloned so
  // that the two share none.  Links and the kept-sorted flag are not taken.
  // False, with nothing changed, for another element kind or when the handle
  // cannot be duplicated.
  virtual bool CopyFrom(const VArrayValue* other);
  // Iterative quicksort, ascending or descending (varray_value_sort.cc).
  // Nothing for fewer than 2 elements, for booleans and pictures, when a
  // linked array has another count, or when the order table for the linked
  // arrays cannot be had.  Not stable.  The current element follows its
  // element; every other linked array is reordered the same way.
  virtual void Sort(bool descending);
  // Reverses the order of the elements (booleans: nothing).  Links and the
  // current element are not touched.
  virtual void Reverse();
  // The element kind: 1, 2, 3, 5, 7, 8 or 10.
  virtual VValueKind GetElementKind() const = 0;
  // Element i (0-based) becomes the former element order[i].  order holds
  // count entries and must be a permutation of 0..count - 1; nothing when an
  // entry lies outside that range or repeats another, or when the handle
  // cannot be duplicated.  The
  // current element is not touched.
  virtual void Permute(const int32_t* order);
  // Moves count elements at from to to (overlap-safe).  Nothing unless
  // 1 <= from <= count, 1 <= to <= count, from != to and count >= 1, and
  // nothing when the moved block would end beyond the handle.  The positions
  // left behind become zero (a move up: the to - from positions at from; a
  // move down: the from - to positions after the moved block); a string or
  // picture array deletes the objects that are overwritten or zeroed, and
  // those moved beyond the count.  In a
  // boolean array every moved bit keeps its value and the positions left
  // behind keep their former bits.
  virtual void MoveElements(int32_t from, int32_t to, int32_t count);
  // String and picture arrays: every element object is replaced by a clone of
  // it (the former one deleted).  Others: nothing.
  virtual void CloneElements();
  // String and picture arrays: deletes the objects of the elements
  // from..from + count - 1 (cut to the count) and makes them missing.
  virtual void DeleteElementObjects(int32_t from, int32_t count);
  // -1, 0 or 1 for element a against element b (1-based): numbers and dates
  // by value; strings through the international manager with the exact flag
  // off, a missing element before every string; 0 for booleans; -1000 for
  // pictures and for a position outside 1..count.
  virtual int32_t CompareElements(int32_t a, int32_t b) const;

  // ----- Further operations. -----

  // Inserts count empty elements before position (1..count + 1); then, when
  // the array is kept sorted and keepSorted is false, sorts it.  False, with
  // nothing changed, for a position outside 1..count + 1, a count below 1 or
  // a failed resize.
  bool InsertElements(int32_t position, int32_t count, bool keepSorted);
  // Deletes count elements from position (cut to the count): their objects
  // are deleted, the rest moves down, and count and capacity shrink (SetCount
  // with exact).  Nothing for a position outside 1..count.
  void DeleteElements(int32_t position, int32_t count);

  // The kept-sorted flag; switching it on sorts at once (Sort(false)).
  void SetSorted(bool flag);
  bool IsSorted() const { return sorted_; }
  // The current element, clamped to 0..count.
  void SetCurrent(int32_t index);
  int32_t GetCurrent() const { return current_; }

  // Append one element after the last (InsertElements keeping the sorted
  // state) and store the value by the element's From operation (FromBoolean,
  // FromWord, FromLong, FromString).  With alsoLinked, every other linked
  // array first gets an empty element at the new index (InsertElements at
  // that index: an array too short for it gets none).  The new index, or -1
  // when the element could not be added (nothing changed).  The current
  // element is unchanged; a kept-sorted array may move the value on storing.
  int32_t AppendBoolean(bool value, bool alsoLinked);
  int32_t AppendWord(int16_t value, bool alsoLinked);
  int32_t AppendLong(int32_t value, bool alsoLinked);
  int32_t AppendString(const VString& value, bool alsoLinked);
  // The same, storing the object itself (SetObjectAt), which the array owns
  // from now on.  It is deleted at once when the array cannot grow (result
  // -1) and when the array cannot hold it (SetObjectAt; the element is added
  // all the same).
  int32_t AppendObject(VString* object, bool alsoLinked);

  // Leaves the chain this array is in (a chain left with one array is
  // dissolved), then, with an array, joins that array's chain (created when
  // it has none).  LinkTo(this) only leaves the chain.
  void LinkTo(VArrayValue* other);
  // The chain, or null when the array is not linked.
  VLinkedArrays* GetLinkedArrays() const { return linked_; }

  // String and picture arrays: stores object at index (taking ownership),
  // deleting the object held there.  The object is deleted instead when the
  // index is invalid, when the array holds no objects, or when it is of the
  // wrong kind (a string array takes only strings, a picture array only
  // image values).
  void SetObjectAt(VValue* object, int32_t index);
  // The object at index (still the array's), or null.
  VValue* GetObjectAt(int32_t index) const;

  // SetCount(count, exact), then count 2-, 4- or 8-byte values copied in;
  // sorted again when kept sorted.  Only for word, long and real arrays
  // respectively; false, with nothing changed, for another class, a null
  // buffer with a count above 0 or a failed resize.
  bool SetFromWordBuffer(const int16_t* buffer, int32_t count);
  bool SetFromLongBuffer(const int32_t* buffer, int32_t count);
  bool SetFromRealBuffer(const double* buffer, int32_t count);

  // Fills the array from the string list `id` of a resource file (the
  // application's) through the file's list reader: the array is emptied and
  // receives the list's strings (VResourceFile::LoadStringList).  Nothing
  // without a file.
  void FromResource(VResourceFile* file, int16_t id);

  // Locks the element handle and answers the address of the first element
  // (null when the handle holds no data); locks are counted.  The address is
  // valid until the matching UnlockElements; nothing may change the count
  // meanwhile.
  void* LockElements() { return Lock(); }
  void UnlockElements() { Unlock(); }

  int32_t GetCapacity() const { return capacity_; }
  int32_t GetElementSize() const { return elementSize_; }
  int32_t GetElementOffset() const { return offset_; }
  // The element handle (owned by the array; null only when even an empty
  // handle could not be had at construction).
  TbxHandle GetElementsHandle() const { return elements_; }

 protected:
  // An array of count empty elements of elementSize bytes (0: bits) over a
  // new cleared handle; holdsObjects for string and picture arrays.  When the
  // handle or the room cannot be had the array is empty.
  VArrayValue(int32_t elementSize, bool holdsObjects, int32_t count);
  // Same offset, size, capacity and count as other, a duplicate of its
  // handle, the current element set to the count.  The element objects are
  // still other's: the derived class clones them (CloneSharedElements).
  // When the handle cannot be duplicated the array is empty.
  VArrayValue(const VArrayValue& other);

  // The position an index designates (-1: the current element), or 0 when
  // it designates none.
  int32_t Resolve(int32_t index) const {
    if (index == -1) index = current_;
    return index >= 1 && index <= count_ ? index : 0;
  }
  // Counted lock of the element handle; the address of the first element
  // (null when the handle holds no data).
  uint8_t* Lock() const;
  void Unlock() const;
  // One element at a valid 1-based position.
  template <typename T>
  T Load(int32_t position) const;
  template <typename T>
  void Save(int32_t position, const T& value);
  bool LoadBit(int32_t position) const;
  void SaveBit(int32_t position, bool value);
  // Saves value at the element the index designates; false when it
  // designates none.
  template <typename T>
  bool StoreAt(int32_t index, const T& value) {
    const int32_t position = Resolve(index);
    if (position == 0) return false;
    Save(position, value);
    return true;
  }

  // Sort(false) when the array is kept sorted.
  void ResortIfSorted() {
    if (sorted_) Sort(false);
  }

  // Element a against element b (0-based) in the locked data.  The base
  // answers 0.
  virtual int32_t CompareAt(const uint8_t* data, int32_t a, int32_t b) const;
  // A copy of an element object that the array may own; the base clones it.
  virtual VValue* CloneElement(const VValue& element) const;
  // Whether an object may be stored as an element (string or picture arrays).
  virtual bool AcceptsObject(const VValue& object) const;
  // After a copy of the handle: every element object is replaced by a clone
  // (null when none can be made), the originals left to their owner.
  void CloneSharedElements();

  // Reads the element count of a stream form and resizes the array to it.
  // bytesPerElement is the least an element takes in the stream (0 for
  // packed bits).  0 to go on reading count elements; otherwise the code to
  // return: the stream's error; 200 (also left in the stream) when the
  // stream holds fewer bytes than that many elements take; the memory
  // manager's code (the stream left at 100) when the array could not be
  // resized, the array then as it was.
  int32_t ReadCount(VStream* stream, int32_t bytesPerElement);
  // Writes the kind (under 'VVAL') and the count.  False without a stream.
  bool WriteCount(VStream* stream, uint32_t tag);

 private:
  // Deletes the element objects in 0-based slots [from, from + n).
  void DeleteObjectSlots(int32_t from, int32_t n);
  // Handle bytes for a capacity; -1 when it does not fit in 32 bits.
  int64_t BytesFor(int64_t capacity) const;
  void SwapAt(uint8_t* data, int32_t a, int32_t b) const;
  void RunQuickSort(uint8_t* data, int32_t direction, int32_t* order);
  void MoveBits(int32_t from, int32_t to, int32_t n);
  void MoveObjectSlots(uint8_t* data, int32_t from, int32_t to, int32_t n);
  bool SetFromBuffer(VValueKind kind, const void* buffer, int32_t count);
  int32_t Append(bool alsoLinked);

  int32_t offset_ = 0;
  int32_t elementSize_;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  int32_t current_ = 0;
  TbxHandle elements_{};
  VLinkedArrays* linked_ = nullptr;
  bool sorted_ = false;
  bool holdsObjects_;
  mutable int32_t lockDepth_ = 0;
  mutable uint8_t* lockedData_ = nullptr;
};

template <typename T>
T VArrayValue::Load(int32_t position) const {
  T value{};
  if (const uint8_t* data = Lock()) {
    std::memcpy(&value, data + size_t(position - 1) * sizeof(T), sizeof(T));
  }
  Unlock();
  return value;
}

template <typename T>
void VArrayValue::Save(int32_t position, const T& value) {
  if (uint8_t* data = Lock()) {
    std::memcpy(data + size_t(position - 1) * sizeof(T), &value, sizeof(T));
  }
  Unlock();
}

#include "kernel/values/varray_value_kinds.h"
