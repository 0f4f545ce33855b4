#include "forms/layout/layout_iterator.h"

LayoutObjectIterator::LayoutObjectIterator(LayoutObject* start, bool onlySelected, bool groups,
                                           bool grids)
    : start_(start), onlySelected_(onlySelected), groups_(groups), grids_(grids) {
  Start();
}

void LayoutObjectIterator::Start() {
  current_ = start_;
  depth_ = 0;
  while (current_ && !Qualifies(current_)) current_ = Step(current_);
}

LayoutObject* LayoutObjectIterator::Step(LayoutObject* from) {
  const bool descend =
      from->firstSubObject && ((groups_ && from->IsGroup()) || (grids_ && from->IsGrid()));
  if (descend) {
    if (!from->next) return from->firstSubObject;
    if (depth_ < kLayoutIteratorStack) {
      stack_[depth_++] = from->next;
      return from->firstSubObject;
    }
    // Too deep to come back: the members are passed over.
  }
  LayoutObject* next = from->next;
  while (!next && depth_ > 0) next = stack_[--depth_];
  return next;
}

LayoutObject* LayoutObjectIterator::Next() {
  if (!current_) return nullptr;
  do {
    current_ = Step(current_);
  } while (current_ && !Qualifies(current_));
  return current_;
}

LayoutGroupIterator::LayoutGroupIterator(LayoutObject* group, bool groups)
    : LayoutObjectIterator(group ? group->firstSubObject : nullptr, false, groups, false) {}
