// VIndexedList: a sparse array of objects indexed from 1, kept in a 256-way
// radix tree; and VIndexedIterator, which visits its objects in index order.
//
// The key of index i is i - 1.  The tree has top shift / 8 + 1 levels; a level
// with shift s picks its slot with the key's byte (key >> s) & 0xFF, from the
// top shift down to 0.  A node holds 256 slots (child nodes, or at the bottom
// level objects) and the number of its slots in use; a node whose count falls
// to 0 is freed at once, so the tree holds only nodes on the way to objects.
//
// Capacity: 256 << top shift indexes (the largest signed 32-bit value for
// shift 24).  An index outside 1..capacity reads as null and is not written.
//
// The list does not own its objects in the usual sense: Remove, RemoveAll and
// DeleteRange delete them unless told to keep them; destruction never does.
// Nodes come from the global memory manager (NewPtrClear / DisposePtr).
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "kernel/values/vmultiple.h"

class VIndexedList : public VValueMultiple {
 public:
  // An empty list whose tree reaches maxIndex: top shift 24 for 0x1000000 and
  // above (and for negative values), else 16 when bits 16-23 are set, 8 when
  // bits 8-15 are set, else 0.
  explicit VIndexedList(int32_t maxIndex = 0x7FFFFFFF);
  // A list with a copy of other's tree: the objects are shared, not copied.
  // When any node cannot be copied the new list is empty.
  VIndexedList(const VIndexedList& other);
  VIndexedList& operator=(const VIndexedList&) = delete;
  // Frees the tree; the objects are kept (RemoveAll(true)).
  ~VIndexedList() override;

  // The number of objects stored.
  int32_t GetCount() const override { return count_; }
  bool IsEmpty() const { return count_ == 0; }

  // 256 << top shift, or 0x7FFFFFFF for shift 24.
  int32_t GetCapacity() const;
  int16_t GetTopShift() const { return topShift_; }

  // The object at index, or null (also outside 1..capacity).
  VObject* Get(int32_t index) const;
  // Stores object at index (null clears the slot); a former object there is
  // not deleted.  False, with nothing stored, for an index outside
  // 1..capacity or when a node could not be allocated.
  bool Set(VObject* object, int32_t index);
  // Clears the slot and, unless keep is set, deletes its object.
  void Remove(int32_t index, bool keep);
  void RemoveAt(int32_t index, bool keep) { Remove(index, keep); }
  // Frees every node, deleting the objects unless keep is set.
  void RemoveAll(bool keep);
  // RemoveAll(false).
  void FreeAll() { RemoveAll(false); }

  // Moves the objects at position and above up by count; those below stay.
  // Raises the top shift when an object would move beyond the capacity.
  // True when done (also when no object is at or above position); false,
  // with nothing changed, for a position or count below 1, when an index
  // would pass 0x7FFFFFFF, or when a node could not be allocated.
  bool InsertGap(int32_t position, int32_t count);
  // Takes out the objects of position..position + count - 1 (deleting them
  // unless keep is set) and moves those above down by count.  True when done;
  // false, with nothing changed and nothing deleted, for a position or count
  // below 1 or when a node could not be allocated.
  bool DeleteRange(int32_t position, int32_t count, bool keep);
  bool RemoveRange(int32_t position, int32_t count, bool keep) {
    return DeleteRange(position, count, keep);
  }
  // Sets the top shift for maxIndex (as the constructor does), but never so
  // low that a stored object falls outside the capacity, and stores every
  // object again.  False, with nothing changed, when a node could not be
  // allocated.
  bool SetMaxIndex(int32_t maxIndex);

 private:
  friend class VIndexedIterator;
  struct Node;

  // The lowest stored key at or above `key` (0-based), or -1 when none.
  int64_t NextKeyFrom(uint32_t key) const;
  // The highest stored index, or 0 when the list is empty.
  int32_t GetLastIndex() const;
  // Where an object moves in a re-indexing: its new index, or 0 to take it
  // out of the list.
  using Mapping = int64_t (*)(int32_t index, int32_t position, int32_t count);

  static int16_t ShiftFor(int32_t maxIndex);
  static int32_t CapacityFor(int16_t shift);
  static Node* NewNode();
  static void FreeNode(Node* node);
  // Frees the subtree of a node at the given level shift, deleting the
  // objects of its bottom nodes unless keep is set.
  static void FreeTree(Node* node, int16_t shift, bool keep);
  // A copy of the subtree, or null (nothing left allocated) on failure.
  static Node* CopyTree(const Node* node, int16_t shift);
  // Re-stores every object at map(index, position, count) in a new tree of the
  // given shift; on success the new tree replaces the old one and the objects
  // mapped to 0 are deleted unless keep is set.  False when a node could not
  // be allocated (nothing changed).
  bool Rebuild(int16_t shift, Mapping map, int32_t position, int32_t count, bool keep);

  int16_t topShift_;
  int32_t count_ = 0;
  Node* root_ = nullptr;
};

class VIndexedIterator : public VObject {
 public:
  // An iterator before the start of the list (which it does not own and which
  // must outlive it).
  explicit VIndexedIterator(VIndexedList* list) : list_(list) {}

  // The object with the next higher index, or null at the end (the iterator is
  // then finished for good).  The first call finds the lowest index.
  VObject* Next();
  // The index of the last object returned; 0 before the start and at the end.
  int32_t GetPosition() const { return position_ > 0 ? position_ : 0; }
  int32_t GetIndex() const { return GetPosition(); }
  // The object at the position, or null before the start and at the end.
  VObject* GetCurrent() const;

 private:
  VIndexedList* list_;
  int32_t position_ = -1;  // -1 before the start, 0 finished, else the index
};
