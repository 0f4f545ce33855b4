// Walks of layout object lists: a list and, when asked, the members of its
// groups (and the sub-objects of grids), depth first, in list order.
//
// The walk saves at most kLayoutIteratorStack positions: objects nested
// deeper than that are passed over (their group is still visited), so no
// input can make a walk deeper than the stack or stop it making progress.
// The readers refuse deeper nesting anyway (chunk_io.h).
#pragma once

#include "forms/layout/layout_objects.h"

constexpr int kLayoutIteratorStack = 63;

class LayoutObjectIterator : public VObjectCleared {
 public:
  LayoutObjectIterator(LayoutObject* start, bool onlySelected, bool groups, bool grids);
  LayoutObject* Current() const { return current_; }
  // The next object that qualifies, null at the end.
  LayoutObject* Next();

 protected:
  // True when the walk ends at o (a group iterator stops after its group).
  virtual bool AtEnd(const LayoutObject* o) const { return o == nullptr; }
  void Start();

 private:
  bool Qualifies(const LayoutObject* o) const { return !onlySelected_ || o->selected; }
  LayoutObject* Step(LayoutObject* from);

  LayoutObject* start_;
  LayoutObject* current_ = nullptr;
  bool onlySelected_, groups_, grids_;
  LayoutObject* stack_[kLayoutIteratorStack] = {};
  int depth_ = 0;
};

// The members of one group (nested members too when groups is set).
class LayoutGroupIterator : public LayoutObjectIterator {
 public:
  LayoutGroupIterator(LayoutObject* group, bool groups);
};
