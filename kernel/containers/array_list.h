// The array form of the list templates: VArrayListOf<T> keeps its items in
// one handle of the global memory manager, VArrayListPtrOf<T> is the owning
// form, and VArrayIteratorOf<T> walks either.
//
// The handle holds `capacity` items, the first `count` in use; it grows with
// zero fill to 10 items beyond what an insert needs, and is cut to 0 bytes by
// RemoveAll.  It is locked only for the duration of each access.
#pragma once

#include <cstdint>
#include <cstring>

#include "kernel/containers/list_templates.h"
#include "kernel/containers/memory_mgr.h"

template <class T>
class VArrayIteratorOf;

template <class T>
class VArrayListOf : public VListOf<T> {
 public:
  // An empty list over a new empty handle; the argument is not used.
  explicit VArrayListOf(int32_t unused = 0);
  // Cuts the handle to 0 bytes and disposes it; the items are not disposed.
  ~VArrayListOf() override;

  int32_t GetCount() const override { return count_; }
  int32_t AddLast(const T& item) override { return Insert(item, count_ + 1); }
  int32_t AddFirst(const T& item) override { return Insert(item, 1); }
  int32_t Add(const T& item) override { return AddLast(item); }
  // A position of 0 or less inserts at the front, one past count + 1 appends.
  int32_t Insert(const T& item, int32_t position) override;
  T GetFirst() const override { return GetAt(1); }
  T GetLast() const override { return GetAt(count_); }
  T GetAt(int32_t position) const override;
  void SetAt(const T& item, int32_t position) override;
  void RemoveAt(int32_t position, bool keep) override;
  // Disposes the items (unless keep) from the last to the first, then cuts
  // the handle to 0 bytes.
  void RemoveAll(bool keep) override;
  // A VArrayIteratorOf<T>.
  VIteratorOf<T>* NewIterator(int32_t position) override;
  // Insert at the position of existing plus 1 (at 1 when absent).
  int32_t InsertAfter(const T& item, const T& existing) override {
    return Insert(item, IndexOf(existing) + 1);
  }
  // Insert at the position of existing (at the front when absent).
  int32_t InsertBefore(const T& item, const T& existing) override {
    return Insert(item, IndexOf(existing));
  }
  int32_t IndexOf(const T& item) const override;
  void RemoveItem(const T& item, bool keep) override { RemoveAt(IndexOf(item), keep); }

  int32_t GetCapacity() const { return capacity_; }

 private:
  // The list's items while the handle is locked (null when it has no data).
  T* LockItems() const { return static_cast<T*>(GetMemoryMgr()->LockHandle(handle_)); }
  void UnlockItems() const { GetMemoryMgr()->UnlockHandle(handle_); }

  TbxHandle handle_;
  int32_t count_ = 0;
  [[maybe_unused]] int32_t counter_ = 0;  // kept 0; cleared with the list
  int32_t capacity_ = 0;
};

// The owning form: DisposeItem deletes the object the item points to.
template <class T>
class VArrayListPtrOf : public VArrayListOf<T> {
 public:
  explicit VArrayListPtrOf(int32_t unused = 0) : VArrayListOf<T>(unused) {}
  void DisposeItem(T* item) override { DeleteListItem(item); }
};

template <class T>
class VArrayIteratorOf : public VIteratorOf<T> {
 public:
  // An iterator before the start of list (not owned; may be null).
  explicit VArrayIteratorOf(VListOf<T>* list = nullptr) : list_(list) {}

  void SetList(VListOf<T>* list) override {
    list_ = list;
    position_ = -1;
  }
  T Next() override;
  T GetCurrent() override;
  T Previous() override;
  T First() override;
  T Last() override;
  T FindItem(const T& item) override;
  // Takes -1 and 0..count; anything else goes to the end (0).
  void SetPosition(int32_t position) override;
  int32_t GetPosition() const override { return position_; }

 private:
  int32_t Count() const { return list_ ? list_->GetCount() : 0; }
  T ItemAtPosition() const { return list_ ? list_->GetAt(position_) : VListOf<T>::NullItem(); }

  VListOf<T>* list_;
  int32_t position_ = -1;  // -1 before the start, 0 at the end
};

// ---------------------------------------------------------------------------

// The items the handle gains beyond what an insert needs.
constexpr int32_t kArrayListSpare = 10;

template <class T>
VArrayListOf<T>::VArrayListOf(int32_t) : handle_(GetMemoryMgr()->NewHandle(0)) {}

template <class T>
VArrayListOf<T>::~VArrayListOf() {
  if (handle_) {
    GetMemoryMgr()->SetHandleSize(handle_, 0);
    GetMemoryMgr()->DisposeHandle(handle_);
  }
}

template <class T>
int32_t VArrayListOf<T>::Insert(const T& item, int32_t position) {
  if (this->unique_) {
    int32_t at = IndexOf(item);
    if (at > 0) return at;
  }
  if (position <= 0) position = 1;
  if (position > count_ + 1) position = count_ + 1;
  if (capacity_ < count_ + 1) {
    int64_t wanted = int64_t{count_} + 1 + kArrayListSpare;
    VMemoryMgr* mgr = GetMemoryMgr();
    if (wanted * int64_t{sizeof(T)} > INT32_MAX) return kMemFullErr;
    if (!handle_ || !mgr->SetHandleSizeClear(handle_, static_cast<int32_t>(wanted * sizeof(T)))) {
      return handle_ && mgr->GetStatus() != 0 ? mgr->GetStatus() : kMemFullErr;
    }
    capacity_ = static_cast<int32_t>(wanted);
  }
  T* items = LockItems();
  MoveBytes(items + (position - 1), items + position,
            static_cast<int32_t>((count_ - (position - 1)) * sizeof(T)));
  std::memcpy(static_cast<void*>(items + (position - 1)), &item, sizeof(T));
  UnlockItems();
  return ++count_;
}

template <class T>
T VArrayListOf<T>::GetAt(int32_t position) const {
  if (position < 1 || position > count_) return VListOf<T>::NullItem();
  T item;
  std::memcpy(static_cast<void*>(&item), LockItems() + (position - 1), sizeof(T));
  UnlockItems();
  return item;
}

template <class T>
void VArrayListOf<T>::SetAt(const T& item, int32_t position) {
  if (position < 1 || position > count_) return;
  std::memcpy(static_cast<void*>(LockItems() + (position - 1)), &item, sizeof(T));
  UnlockItems();
}

template <class T>
void VArrayListOf<T>::RemoveAt(int32_t position, bool keep) {
  if (position < 1 || position > count_) return;
  T item = GetAt(position);
  T* items = LockItems();
  MoveBytes(items + position, items + (position - 1),
            static_cast<int32_t>((count_ - position) * sizeof(T)));
  UnlockItems();
  --count_;
  // Disposed once it is out of the list, so that an object whose destructor
  // removes itself from the list finds it consistent.
  if (!keep) this->DisposeItem(&item);
}

template <class T>
void VArrayListOf<T>::RemoveAll(bool keep) {
  while (!keep && count_ > 0) {
    T item = GetAt(count_);
    --count_;
    this->DisposeItem(&item);
  }
  if (handle_) GetMemoryMgr()->SetHandleSize(handle_, 0);
  count_ = 0;
  counter_ = 0;
  capacity_ = 0;
}

template <class T>
VIteratorOf<T>* VArrayListOf<T>::NewIterator(int32_t position) {
  auto* it = new VArrayIteratorOf<T>(this);
  it->SetPosition(position);
  return it;
}

template <class T>
int32_t VArrayListOf<T>::IndexOf(const T& item) const {
  if (count_ == 0) return 0;
  const T* items = LockItems();
  int32_t found = 0;
  for (int32_t i = 0; i < count_ && found == 0; ++i) {
    if (this->Equals(items + i, &item)) found = i + 1;
  }
  UnlockItems();
  return found;
}

template <class T>
T VArrayIteratorOf<T>::Next() {
  if (position_ == -1) return First();
  if (position_ == 0 || position_ >= Count()) {
    position_ = 0;
    return VListOf<T>::NullItem();
  }
  ++position_;
  return ItemAtPosition();
}

template <class T>
T VArrayIteratorOf<T>::GetCurrent() {
  if (position_ == -1) return First();
  if (position_ < 1 || position_ > Count()) return VListOf<T>::NullItem();
  return ItemAtPosition();
}

template <class T>
T VArrayIteratorOf<T>::Previous() {
  if (position_ == -1) return Last();
  if (position_ < 2) {
    position_ = 0;
    return VListOf<T>::NullItem();
  }
  --position_;
  return ItemAtPosition();
}

template <class T>
T VArrayIteratorOf<T>::First() {
  position_ = Count() > 0 ? 1 : 0;
  return ItemAtPosition();
}

template <class T>
T VArrayIteratorOf<T>::Last() {
  position_ = Count();
  return ItemAtPosition();
}

template <class T>
T VArrayIteratorOf<T>::FindItem(const T& item) {
  position_ = list_ ? list_->IndexOf(item) : 0;
  return ItemAtPosition();
}

template <class T>
void VArrayIteratorOf<T>::SetPosition(int32_t position) {
  position_ = (position >= -1 && position <= Count()) ? position : 0;
}
