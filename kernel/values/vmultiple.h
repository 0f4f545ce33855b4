// Values that hold many elements, and cursors into them.
//
// VValueMultiple is the base of the value arrays, the list templates and the
// indexed list.  Besides the VValue interface it gives the elements a tree
// shape: an element may carry a sub-list (another VValueMultiple), so that a
// list can be walked as an outline in the order element 1, the elements of the
// sub-list at 1 (recursively in outline order), element 2, and so on.
// GetTotalCount of the top list is the number of positions in that order.
//
// VItemRef is a cursor into such a tree: a 1-based position in one list and,
// while a sub-list is open, a cursor into that sub-list, and so on downwards
// (the "deepest" cursor is the last of that chain).  A cursor owns its
// sub-cursor chain; it does not own the lists.  Moves never fail: a move that
// cannot be completed clamps the position and sets the out-of-range flag of
// the cursor where it stopped.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/values/vvalue.h"

class VItemRef;

// One element that carries a sub-list: its 1-based position in the multiple,
// and the sub-list (not owned by the pair).
struct VSubListPair {
  int32_t position;
  class VValueMultiple* subList;
};

class VValueMultiple : public VValue {
 public:
  // The argument is stored unchanged (-1 for the value arrays and the lists).
  explicit VValueMultiple(int16_t argument = -1);
  // Deletes the owned object and the pair list (not the sub-lists).
  ~VValueMultiple() override;
  VValueMultiple(const VValueMultiple&) = delete;
  VValueMultiple& operator=(const VValueMultiple&) = delete;

  // The base answers none, kind 0; the other value slots are the defaults.
  VValue* Clone() const override;
  VValueKind GetValueKind(int32_t index = -1) const override;

  // A new cursor (NewItemRef) at depth 1, position 0, without sub-cursor and
  // out of range, to which the move `move` is applied with the argument n (see
  // VItemRef::Move).  The caller owns it; null when the class makes no cursors.
  virtual VItemRef* NewItemRefAt(int32_t n, int16_t move);
  // GetCount plus the GetTotalCount of every sub-list.
  virtual int32_t GetTotalCount() const;
  // The elements in this multiple.
  virtual int32_t GetCount() const = 0;
  // A new, uninitialised cursor of the class's own kind; none in the base.
  virtual VItemRef* NewItemRef();

  // The construction argument.
  int16_t GetArgument() const { return argument_; }
  // The sub-list of the first pair whose position equals `position`, or null.
  VValueMultiple* FindSubList(int32_t position) const;
  // The pairs in list order (ascending positions), or null when no element has
  // a sub-list.
  const std::vector<VSubListPair>* GetSubListPairs() const { return subLists_; }

 protected:
  // The object owned by the multiple: replacing it deletes the former one.
  void SetOwnedObject(VObject* object);
  VObject* GetOwnedObject() const { return owned_; }
  // Hangs a sub-list at a position (null removes the position's pair).  Pairs
  // are kept in ascending positions; a position carries at most one sub-list.
  void SetSubList(int32_t position, VValueMultiple* subList);

 private:
  VObject* owned_ = nullptr;
  std::vector<VSubListPair>* subLists_ = nullptr;
  [[maybe_unused]] int32_t reserved_ = 0;
  int16_t argument_;
};

// Move codes of VItemRef::Move and VValueMultiple::NewItemRefAt.
enum VItemMove : int16_t {
  kItemMoveOutline = 0,          // to outline position n
  kItemMoveTo = 1,               // close the sub-cursor, position n in this list
  kItemMoveDeepOutline = 2,      // move 0 on the deepest cursor
  kItemMoveDeepTo = 3,           // move 1 on the deepest cursor
  kItemMoveNext = 4,             // next in outline order
  kItemMovePrevious = 5,         // previous in outline order
  kItemMoveNextElement = 6,      // next element of the deepest cursor's list
  kItemMovePreviousElement = 7,  // previous element of the deepest cursor's list
  kItemMoveNextDeep = 8,         // next at the deepest level, else up and next
  kItemMovePreviousDeep = 9,     // previous at the deepest level, else up and previous
  kItemMoveOpen = 10,            // open the sub-list at the position
  kItemMoveOpenLast = 11,        // open sub-lists down to the very last element
  kItemMoveClose = 12,           // close the deepest sub-cursor
  kItemMoveTop = 13,             // close the sub-cursor, position 1
  kItemMoveFirst = 14,           // position 1 in the deepest cursor's list
  kItemMoveLast = 15,            // the last position in the deepest cursor's list
};

class VItemRef : public VObject {
 public:
  VItemRef() = default;
  // Deletes the sub-cursor chain.
  ~VItemRef() override;
  VItemRef(const VItemRef&) = delete;
  VItemRef& operator=(const VItemRef&) = delete;

  // The depth of the deepest open cursor (1 for the top list).
  virtual int16_t GetDepth() const;
  // Whether a sub-list hangs at the deepest cursor's position.
  virtual bool HasSubList() const;
  // The list this cursor walks.
  virtual VValueMultiple* GetList() const = 0;
  // The construction argument of the deepest cursor's list.
  virtual int16_t GetListArgument() const;
  // A new cursor from the list (NewItemRefAt(1, 0)) with this cursor's depth,
  // position and out-of-range flag and a clone of the sub-cursor chain.  The
  // caller owns it; null when the list makes no cursors.
  virtual VItemRef* Clone() const;
  // The position equals the list's count / is 1.
  virtual bool IsAtLast() const;
  virtual bool IsAtFirst() const;

  // Applies a move (VItemMove) with the argument n.  Every move starts by
  // clearing the out-of-range flag of the cursor it is applied to.
  void Move(int32_t n, int16_t move);

  // The sub-list at this cursor's position, or null.
  VValueMultiple* FindSubList() const;
  // The out-of-range flag of the deepest cursor.
  bool IsOutOfRange() const;
  // This cursor's own fields.
  int32_t GetPosition() const { return position_; }
  int16_t GetOwnDepth() const { return depth_; }
  VItemRef* GetSubCursor() const { return sub_; }
  // The last cursor of the sub-cursor chain (this one when none is open).
  VItemRef* GetDeepest();
  const VItemRef* GetDeepest() const;

 private:
  friend class VValueMultiple;

  int32_t Count() const;
  void CloseSub();
  void SetDepth(int16_t depth);
  VItemRef* ParentOfDeepest();
  void MoveTo(int32_t n);           // move 1
  void MoveOutline(int32_t n);      // move 0
  void MoveNext();                  // move 4
  void MovePrevious();              // move 5
  void StepElement(int32_t delta);  // moves 6 and 7
  void StepDeep(int32_t delta);     // moves 8 and 9
  bool OpenSub();                   // move 10; false when nothing opened
  void OpenLast();                  // move 11

  int16_t depth_ = 1;
  VItemRef* sub_ = nullptr;
  int32_t position_ = 0;
  bool outOfRange_ = false;
};
