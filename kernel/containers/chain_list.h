// The linked form of the list templates: VChainListOf<T> keeps each item in a
// node of a doubly linked chain, VChainListPtrOf<T> is the owning form, and
// VChainIteratorOf<T> walks either.
//
// Nodes are fixed blocks of the global memory manager.  Positions are reached
// from the nearer end of the chain.  With free-node reuse switched on, nodes
// that leave the chain are kept on a free chain of the list and used again by
// later inserts, so a list whose size goes up and down does not allocate
// again; the free nodes are released when the switch goes off and when the
// list is destroyed.
//
// An iterator keeps the node it stands on: the list must not free that node
// while the iterator is in use.
#pragma once

#include <cstdint>

#include "kernel/containers/list_templates.h"
#include "kernel/containers/memory_mgr.h"

template <class T>
class VChainIteratorOf;

// One link of the chain.
template <class T>
struct VChainNode {
  VChainNode* previous;
  VChainNode* next;
  T item;
};

template <class T>
class VChainListOf : public VListOf<T> {
 public:
  using Node = VChainNode<T>;

  // An empty list; the argument is not used.
  explicit VChainListOf(int32_t unused = 0) { (void)unused; }
  // Frees every node (and the free nodes); the items are not disposed.
  ~VChainListOf() override;

  int32_t GetCount() const override { return count_; }
  // Appends (with the unique flag, an item already present is not added and
  // its position is the result).
  int32_t AddLast(const T& item) override;
  int32_t AddFirst(const T& item) override { return Insert(item, 1); }
  int32_t Add(const T& item) override { return AddLast(item); }
  // A position of 1 or less prepends; one at or above the count appends (so
  // an insert at the count goes after the last node); otherwise the new node
  // goes in front of the one now at the position.
  int32_t Insert(const T& item, int32_t position) override;
  T GetFirst() const override { return first_ ? first_->item : VListOf<T>::NullItem(); }
  T GetLast() const override { return last_ ? last_->item : VListOf<T>::NullItem(); }
  T GetAt(int32_t position) const override;
  void SetAt(const T& item, int32_t position) override;
  void RemoveAt(int32_t position, bool keep) override;
  void RemoveAll(bool keep) override;
  // A VChainIteratorOf<T>.
  VIteratorOf<T>* NewIterator(int32_t position) override;
  // After / before the node holding existing; appended when it is absent.
  int32_t InsertAfter(const T& item, const T& existing) override;
  int32_t InsertBefore(const T& item, const T& existing) override;
  int32_t IndexOf(const T& item) const override;
  // Unlinks the first node holding the item, disposing it unless keep is set.
  void RemoveItem(const T& item, bool keep) override;

  // Moves every node of other to the end of this list, in order, leaving other
  // empty.  Nothing is allocated, disposed or checked for uniqueness.
  void TakeFrom(VChainListOf* other);
  // Switches the reuse of free nodes (off after construction); switching it
  // off releases the free nodes kept so far.
  void SetFreeNodeReuse(bool on);
  bool GetFreeNodeReuse() const { return reuseFreeNodes_; }

  // The chain, for the iterators.
  Node* FirstNode() const { return first_; }
  Node* LastNode() const { return last_; }
  // The node at position 1..count, reached from the nearer end; else null.
  Node* NodeAt(int32_t position) const;
  // The first node whose item Equals item, and its position; null and 0 when
  // absent.
  Node* FindNode(const T& item, int32_t* position) const;

 private:
  // A node holding item (from the free chain when reuse is on), or null when
  // the memory manager has no room.
  Node* NewNode(const T& item);
  // Gives a node that has left the chain back (free chain or memory manager).
  void ReleaseNode(Node* node);
  void ReleaseFreeNodes();
  // Links node in front of before (at the end when before is null).
  void LinkBefore(Node* node, Node* before);
  void Unlink(Node* node);
  // Unlinks and releases the node, then disposes its item unless keep is set.
  void RemoveNode(Node* node, bool keep);
  // The position the unique flag finds item at (0 when the flag is clear or
  // the item is absent).
  int32_t UniquePosition(const T& item) const { return this->unique_ ? IndexOf(item) : 0; }
  // Inserts a new node holding item in front of before (null: at the end).
  int32_t InsertNode(const T& item, Node* before);

  Node* first_ = nullptr;
  Node* last_ = nullptr;
  int32_t count_ = 0;
  bool reuseFreeNodes_ = false;
  Node* freeNodes_ = nullptr;  // linked through next
};

// The owning form: DisposeItem deletes the object the item points to.
template <class T>
class VChainListPtrOf : public VChainListOf<T> {
 public:
  explicit VChainListPtrOf(int32_t unused = 0) : VChainListOf<T>(unused) {}
  void DisposeItem(T* item) override { DeleteListItem(item); }
};

template <class T>
class VChainIteratorOf : public VIteratorOf<T> {
 public:
  using Node = VChainNode<T>;

  // An iterator before the start of list (not owned; may be null).
  explicit VChainIteratorOf(VChainListOf<T>* list = nullptr) : list_(list) {}

  // A list that is not a chain list leaves the iterator without a list.
  void SetList(VListOf<T>* list) override {
    list_ = dynamic_cast<VChainListOf<T>*>(list);
    node_ = nullptr;
    position_ = -1;
  }
  T Next() override;
  T GetCurrent() override;
  T Previous() override;
  T First() override;
  T Last() override;
  T FindItem(const T& item) override;
  // Takes -1 and 1..count; anything else goes to the end (0).
  void SetPosition(int32_t position) override;
  int32_t GetPosition() const override { return position_; }

 private:
  // Stands on node at position (null: at the end) and answers its item.
  T StandOn(Node* node, int32_t position) {
    node_ = node;
    position_ = node ? position : 0;
    return node ? node->item : VListOf<T>::NullItem();
  }

  VChainListOf<T>* list_;
  Node* node_ = nullptr;   // the current node; null before the start and at the end
  int32_t position_ = -1;  // -1 before the start, 0 at the end
};

// ---------------------------------------------------------------------------

template <class T>
VChainListOf<T>::~VChainListOf() {
  while (first_) {
    Node* node = first_;
    Unlink(node);
    GetMemoryMgr()->DisposePtr(node);
  }
  ReleaseFreeNodes();
}

template <class T>
typename VChainListOf<T>::Node* VChainListOf<T>::NewNode(const T& item) {
  Node* node = freeNodes_;
  if (node) {
    freeNodes_ = node->next;
  } else {
    node = static_cast<Node*>(GetMemoryMgr()->NewPtrClear(sizeof(Node)));
    if (!node) return nullptr;
  }
  node->previous = nullptr;
  node->next = nullptr;
  node->item = item;
  return node;
}

template <class T>
void VChainListOf<T>::ReleaseNode(Node* node) {
  if (reuseFreeNodes_) {
    node->next = freeNodes_;
    freeNodes_ = node;
  } else {
    GetMemoryMgr()->DisposePtr(node);
  }
}

template <class T>
void VChainListOf<T>::ReleaseFreeNodes() {
  while (freeNodes_) {
    Node* node = freeNodes_;
    freeNodes_ = node->next;
    GetMemoryMgr()->DisposePtr(node);
  }
}

template <class T>
void VChainListOf<T>::SetFreeNodeReuse(bool on) {
  reuseFreeNodes_ = on;
  if (!on) ReleaseFreeNodes();
}

template <class T>
void VChainListOf<T>::LinkBefore(Node* node, Node* before) {
  node->next = before;
  node->previous = before ? before->previous : last_;
  if (node->previous) {
    node->previous->next = node;
  } else {
    first_ = node;
  }
  if (before) {
    before->previous = node;
  } else {
    last_ = node;
  }
  ++count_;
}

template <class T>
void VChainListOf<T>::Unlink(Node* node) {
  if (node->previous) {
    node->previous->next = node->next;
  } else {
    first_ = node->next;
  }
  if (node->next) {
    node->next->previous = node->previous;
  } else {
    last_ = node->previous;
  }
  node->previous = node->next = nullptr;
  --count_;
}

template <class T>
void VChainListOf<T>::RemoveNode(Node* node, bool keep) {
  T item = node->item;
  Unlink(node);
  ReleaseNode(node);
  // Disposed once it is out of the chain, so that an object whose destructor
  // removes itself from the list finds it consistent.
  if (!keep) this->DisposeItem(&item);
}

template <class T>
int32_t VChainListOf<T>::InsertNode(const T& item, Node* before) {
  Node* node = NewNode(item);
  if (!node) {
    int32_t status = GetMemoryMgr()->GetStatus();
    return status != 0 ? status : kMemFullErr;
  }
  LinkBefore(node, before);
  return count_;
}

template <class T>
int32_t VChainListOf<T>::AddLast(const T& item) {
  if (int32_t at = UniquePosition(item)) return at;
  return InsertNode(item, nullptr);
}

template <class T>
int32_t VChainListOf<T>::Insert(const T& item, int32_t position) {
  if (int32_t at = UniquePosition(item)) return at;
  if (position <= 1) return InsertNode(item, first_);
  if (position >= count_) return InsertNode(item, nullptr);
  return InsertNode(item, NodeAt(position));
}

template <class T>
typename VChainListOf<T>::Node* VChainListOf<T>::NodeAt(int32_t position) const {
  if (position < 1 || position > count_) return nullptr;
  Node* node;
  if (position > count_ / 2) {
    node = last_;
    for (int32_t p = count_; p > position; --p) node = node->previous;
  } else {
    node = first_;
    for (int32_t p = 1; p < position; ++p) node = node->next;
  }
  return node;
}

template <class T>
typename VChainListOf<T>::Node* VChainListOf<T>::FindNode(const T& item, int32_t* position) const {
  int32_t p = 1;
  for (Node* node = first_; node; node = node->next, ++p) {
    if (this->Equals(&node->item, &item)) {
      *position = p;
      return node;
    }
  }
  *position = 0;
  return nullptr;
}

template <class T>
T VChainListOf<T>::GetAt(int32_t position) const {
  Node* node = NodeAt(position);
  return node ? node->item : VListOf<T>::NullItem();
}

template <class T>
void VChainListOf<T>::SetAt(const T& item, int32_t position) {
  if (Node* node = NodeAt(position)) node->item = item;
}

template <class T>
void VChainListOf<T>::RemoveAt(int32_t position, bool keep) {
  if (Node* node = NodeAt(position)) RemoveNode(node, keep);
}

template <class T>
void VChainListOf<T>::RemoveAll(bool keep) {
  while (first_) RemoveNode(first_, keep);
}

template <class T>
VIteratorOf<T>* VChainListOf<T>::NewIterator(int32_t position) {
  auto* it = new VChainIteratorOf<T>(this);
  it->SetPosition(position);
  return it;
}

template <class T>
int32_t VChainListOf<T>::InsertAfter(const T& item, const T& existing) {
  if (int32_t at = UniquePosition(item)) return at;
  int32_t p = 0;
  Node* node = FindNode(existing, &p);
  return InsertNode(item, node ? node->next : nullptr);
}

template <class T>
int32_t VChainListOf<T>::InsertBefore(const T& item, const T& existing) {
  if (int32_t at = UniquePosition(item)) return at;
  int32_t p = 0;
  return InsertNode(item, FindNode(existing, &p));
}

template <class T>
int32_t VChainListOf<T>::IndexOf(const T& item) const {
  int32_t p = 0;
  FindNode(item, &p);
  return p;
}

template <class T>
void VChainListOf<T>::RemoveItem(const T& item, bool keep) {
  int32_t p = 0;
  if (Node* node = FindNode(item, &p)) RemoveNode(node, keep);
}

template <class T>
void VChainListOf<T>::TakeFrom(VChainListOf* other) {
  if (other == this || other->first_ == nullptr) return;
  other->first_->previous = last_;
  if (last_) {
    last_->next = other->first_;
  } else {
    first_ = other->first_;
  }
  last_ = other->last_;
  count_ += other->count_;
  other->first_ = other->last_ = nullptr;
  other->count_ = 0;
}

template <class T>
T VChainIteratorOf<T>::Next() {
  if (position_ == -1) return First();
  if (node_ == nullptr) return StandOn(nullptr, 0);
  return StandOn(node_->next, position_ + 1);
}

template <class T>
T VChainIteratorOf<T>::GetCurrent() {
  if (position_ == -1) return First();
  return node_ ? node_->item : VListOf<T>::NullItem();
}

template <class T>
T VChainIteratorOf<T>::Previous() {
  if (position_ == -1) return Last();
  if (node_ == nullptr) return StandOn(nullptr, 0);
  return StandOn(node_->previous, position_ - 1);
}

template <class T>
T VChainIteratorOf<T>::First() {
  return StandOn(list_ ? list_->FirstNode() : nullptr, 1);
}

template <class T>
T VChainIteratorOf<T>::Last() {
  return StandOn(list_ ? list_->LastNode() : nullptr, list_ ? list_->GetCount() : 0);
}

template <class T>
T VChainIteratorOf<T>::FindItem(const T& item) {
  int32_t p = 0;
  Node* node = list_ ? list_->FindNode(item, &p) : nullptr;
  return StandOn(node, p);
}

template <class T>
void VChainIteratorOf<T>::SetPosition(int32_t position) {
  if (position == -1) {
    node_ = nullptr;
    position_ = -1;
    return;
  }
  StandOn(list_ ? list_->NodeAt(position) : nullptr, position);
}
