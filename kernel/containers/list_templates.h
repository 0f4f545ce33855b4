// The framework's typed lists: the interface VListOf<T> shared by the array
// form (array_list.h) and the linked form (chain_list.h), their iterators'
// interface VIteratorOf<T>, and the cursor VItemRefOf<T>.
//
// Positions are 1-based.  Where no element exists (a position outside
// 1..count, an empty list, iteration past the end) the operations answer the
// null item: a zero-filled T.  Writes to such positions do nothing.
//
// Items are plain data (numbers, pointers, small records), copied in and out
// by value.  The plain lists never delete what their items point to; the
// owning forms (VArrayListPtrOf, VChainListPtrOf) delete the objects they
// remove, unless told to keep them, and never on destruction: their owner
// empties them with RemoveAll(false) first.
//
// Lists are framework values (VValueMultiple, constructed with -1) without a
// stream form and without an order (CompareTo answers -1000).
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "kernel/values/object.h"
#include "kernel/values/vmultiple.h"

template <class T>
class VIteratorOf;

template <class T>
class VListOf : public VValueMultiple {
  static_assert(std::is_trivially_copyable_v<T>, "list items are copied as bytes");

 public:
  ~VListOf() override = default;
  VListOf(const VListOf&) = delete;
  VListOf& operator=(const VListOf&) = delete;

  // The virtual operations, in slot order.

  int32_t GetCount() const override = 0;
  // A new cursor on this list (the caller owns it), not yet positioned.
  VItemRef* NewItemRef() override;
  virtual bool IsEmpty() const { return GetCount() == 0; }
  // Each answers as Insert does.
  virtual int32_t AddLast(const T& item) = 0;
  virtual int32_t AddFirst(const T& item) = 0;
  virtual int32_t Add(const T& item) = 0;
  // Inserts a copy of the item at position (see each form for the clamping).
  // The new count; with the unique flag set and the item already present,
  // the position where it is (nothing inserted); on an allocation failure the
  // memory manager's negative code (nothing changed).
  virtual int32_t Insert(const T& item, int32_t position) = 0;
  virtual T GetFirst() const = 0;
  virtual T GetLast() const = 0;
  // The item at position, or the null item outside 1..count.
  virtual T GetAt(int32_t position) const = 0;
  // Replaces the item at position; nothing outside 1..count.  The former item
  // is not disposed.
  virtual void SetAt(const T& item, int32_t position) = 0;
  // Takes out the item at position (nothing outside 1..count) and, unless keep
  // is set, disposes it (DisposeItem).
  virtual void RemoveAt(int32_t position, bool keep) = 0;
  // Takes out every item, disposing each unless keep is set.
  virtual void RemoveAll(bool keep) = 0;
  // A new iterator over this list (the caller owns it), set to the position
  // (see each form's SetPosition).
  virtual VIteratorOf<T>* NewIterator(int32_t position) = 0;
  // Inserts item after / before the first occurrence of existing; see each
  // form for an absent existing item.  Answers as Insert does.
  virtual int32_t InsertAfter(const T& item, const T& existing) = 0;
  virtual int32_t InsertBefore(const T& item, const T& existing) = 0;
  // The first position whose item Equals item, or 0.
  virtual int32_t IndexOf(const T& item) const = 0;
  // The stored item equal to item, or the null item.
  virtual T Find(const T& item) const { return GetAt(IndexOf(item)); }
  // The item after / before the first occurrence of item: GetAt of its
  // position plus / minus 1 (for an absent item GetAt(1) / the null item).
  virtual T GetNext(const T& item) const { return GetAt(IndexOf(item) + 1); }
  virtual T GetPrevious(const T& item) const { return GetAt(IndexOf(item) - 1); }
  // Takes out the first occurrence of item, disposing it unless keep is set.
  virtual void RemoveItem(const T& item, bool keep) = 0;
  // When set, inserting an item already in the list does nothing.
  virtual bool IsUnique() const { return unique_ != 0; }
  virtual void SetUnique(bool unique) { unique_ = unique ? 1 : 0; }
  // Whether two items are equal: numbers and pointers by value, records by
  // their first four bytes.
  virtual bool Equals(const T* a, const T* b) const;
  // Disposes an item leaving the list: nothing here; the owning forms delete
  // the object it points to.
  virtual void DisposeItem(T* item);

  // The zero-filled item answered where no element exists.
  static T NullItem() {
    T item;
    std::memset(static_cast<void*>(&item), 0, sizeof item);
    return item;
  }

 protected:
  VListOf() : VValueMultiple(-1) {}

  uint8_t unique_ = 0;
};

template <class T>
class VIteratorOf : public VObject {
 public:
  // The virtual operations, in slot order.

  // Attaches a list (not owned; null detaches) and goes before the start.
  virtual void SetList(VListOf<T>* list) = 0;
  // Steps forward and answers the item there; from before the start, First;
  // past the last item the iterator is at the end (position 0) and answers
  // the null item.
  virtual T Next() = 0;
  // The item at the position; before the start, First; at the end, the null
  // item.
  virtual T GetCurrent() = 0;
  // Steps back; from before the start, Last; before the first item, the end.
  virtual T Previous() = 0;
  // The first / last item (position 0 and the null item on an empty list).
  virtual T First() = 0;
  virtual T Last() = 0;
  // Goes to the first occurrence of item (position 0 when absent) and answers
  // the item there.
  virtual T FindItem(const T& item) = 0;
  // -1 goes before the start; see each form for the positions taken.
  virtual void SetPosition(int32_t position) = 0;
  // -1 before the start, 0 at the end, else the 1-based position.
  virtual int32_t GetPosition() const = 0;
};

// The cursor (VItemRef) of a list template: the cursor's fields and the list
// that made it.
template <class T>
class VItemRefOf : public VItemRef {
 public:
  explicit VItemRefOf(VListOf<T>* list) : list_(list) {}
  VValueMultiple* GetList() const override { return list_; }

 private:
  VListOf<T>* list_;
};

template <class T>
VItemRef* VListOf<T>::NewItemRef() {
  return new VItemRefOf<T>(this);
}

template <class T>
bool VListOf<T>::Equals(const T* a, const T* b) const {
  if constexpr (std::is_scalar_v<T>) {
    return *a == *b;
  } else {
    return std::memcmp(a, b, sizeof(T) < 4 ? sizeof(T) : 4) == 0;
  }
}

template <class T>
void VListOf<T>::DisposeItem(T*) {}

// The DisposeItem of the owning forms: deletes the object through its
// virtual destructor.
template <class T>
void DeleteListItem(T* item) {
  static_assert(std::is_pointer_v<T>, "owning lists hold object pointers");
  delete *item;
  *item = nullptr;
}
