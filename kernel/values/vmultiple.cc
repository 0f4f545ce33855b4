// The tree shape of multiple values and the cursor moves.
#include "kernel/values/vmultiple.h"

#include <algorithm>
#include <limits>

namespace {

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

// ----- VValueMultiple --------------------------------------------------------

VValueMultiple::VValueMultiple(int16_t argument) : argument_(argument) {}

VValueMultiple::~VValueMultiple() {
  delete owned_;
  delete subLists_;
}

VValue* VValueMultiple::Clone() const { return nullptr; }

VValueKind VValueMultiple::GetValueKind(int32_t) const { return kValueKindEmpty; }

VItemRef* VValueMultiple::NewItemRefAt(int32_t n, int16_t move) {
  VItemRef* ref = NewItemRef();
  if (!ref) return nullptr;
  ref->CloseSub();
  ref->depth_ = 1;
  ref->position_ = 0;
  ref->outOfRange_ = true;
  ref->Move(n, move);
  return ref;
}

int32_t VValueMultiple::GetTotalCount() const {
  int64_t total = GetCount();
  if (subLists_) {
    for (const VSubListPair& pair : *subLists_) {
      if (pair.subList) total += pair.subList->GetTotalCount();
    }
  }
  return ClampToInt32(total);
}

VItemRef* VValueMultiple::NewItemRef() { return nullptr; }

VValueMultiple* VValueMultiple::FindSubList(int32_t position) const {
  if (!subLists_) return nullptr;
  for (const VSubListPair& pair : *subLists_) {
    if (pair.position == position) return pair.subList;
  }
  return nullptr;
}

void VValueMultiple::SetOwnedObject(VObject* object) {
  if (object == owned_) return;
  delete owned_;
  owned_ = object;
}

void VValueMultiple::SetSubList(int32_t position, VValueMultiple* subList) {
  if (!subLists_) {
    if (!subList) return;
    subLists_ = new std::vector<VSubListPair>();
  }
  auto at = std::lower_bound(subLists_->begin(), subLists_->end(), position,
                             [](const VSubListPair& pair, int32_t p) { return pair.position < p; });
  bool present = at != subLists_->end() && at->position == position;
  if (subList) {
    if (present) {
      at->subList = subList;
    } else {
      subLists_->insert(at, VSubListPair{position, subList});
    }
  } else if (present) {
    subLists_->erase(at);
  }
  if (subLists_->empty()) {
    delete subLists_;
    subLists_ = nullptr;
  }
}

// ----- VItemRef --------------------------------------------------------------

VItemRef::~VItemRef() { delete sub_; }

int16_t VItemRef::GetDepth() const { return GetDeepest()->depth_; }

bool VItemRef::HasSubList() const { return GetDeepest()->FindSubList() != nullptr; }

int16_t VItemRef::GetListArgument() const {
  if (sub_) return sub_->GetListArgument();
  VValueMultiple* list = GetList();
  return list ? list->GetArgument() : -1;
}

VItemRef* VItemRef::Clone() const {
  VValueMultiple* list = GetList();
  if (!list) return nullptr;
  VItemRef* copy = list->NewItemRefAt(1, kItemMoveOutline);
  if (!copy) return nullptr;
  copy->CloseSub();
  copy->depth_ = depth_;
  copy->position_ = position_;
  copy->outOfRange_ = outOfRange_;
  if (sub_) copy->sub_ = sub_->Clone();
  return copy;
}

bool VItemRef::IsAtLast() const { return position_ == Count(); }
bool VItemRef::IsAtFirst() const { return position_ == 1; }

VValueMultiple* VItemRef::FindSubList() const {
  VValueMultiple* list = GetList();
  return list ? list->FindSubList(position_) : nullptr;
}

bool VItemRef::IsOutOfRange() const { return GetDeepest()->outOfRange_; }

VItemRef* VItemRef::GetDeepest() {
  VItemRef* c = this;
  while (c->sub_) c = c->sub_;
  return c;
}

const VItemRef* VItemRef::GetDeepest() const {
  const VItemRef* c = this;
  while (c->sub_) c = c->sub_;
  return c;
}

int32_t VItemRef::Count() const {
  VValueMultiple* list = GetList();
  return list ? list->GetCount() : 0;
}

void VItemRef::CloseSub() {
  delete sub_;
  sub_ = nullptr;
}

void VItemRef::SetDepth(int16_t depth) {
  depth_ = depth;
  if (sub_) sub_->SetDepth(static_cast<int16_t>(depth + 1));
}

VItemRef* VItemRef::ParentOfDeepest() {
  if (!sub_) return nullptr;
  VItemRef* c = this;
  while (c->sub_->sub_) c = c->sub_;
  return c;
}

void VItemRef::Move(int32_t n, int16_t move) {
  outOfRange_ = false;
  switch (move) {
    case kItemMoveOutline: MoveOutline(n); break;
    case kItemMoveTo: MoveTo(n); break;
    case kItemMoveDeepOutline: GetDeepest()->Move(n, kItemMoveOutline); break;
    case kItemMoveDeepTo: GetDeepest()->Move(n, kItemMoveTo); break;
    case kItemMoveNext: MoveNext(); break;
    case kItemMovePrevious: MovePrevious(); break;
    case kItemMoveNextElement: StepElement(1); break;
    case kItemMovePreviousElement: StepElement(-1); break;
    case kItemMoveNextDeep: StepDeep(1); break;
    case kItemMovePreviousDeep: StepDeep(-1); break;
    case kItemMoveOpen: OpenSub(); break;
    case kItemMoveOpenLast: OpenLast(); break;
    case kItemMoveClose:
      if (VItemRef* parent = ParentOfDeepest()) {
        parent->CloseSub();
      } else {
        outOfRange_ = true;
      }
      break;
    case kItemMoveTop:
      CloseSub();
      position_ = 1;
      break;
    case kItemMoveFirst: {
      VItemRef* d = GetDeepest();
      d->outOfRange_ = false;
      d->position_ = 1;
      break;
    }
    case kItemMoveLast: {
      VItemRef* d = GetDeepest();
      d->outOfRange_ = false;
      d->position_ = d->Count();
      break;
    }
    default: break;
  }
}

void VItemRef::MoveTo(int32_t n) {
  CloseSub();
  int32_t count = Count();
  if (n < 1) {
    n = 1;
    outOfRange_ = true;
  }
  if (n > count) {
    n = count;
    outOfRange_ = true;
  }
  position_ = n;
}

// Outline position n: the pairs are walked with r = n; a pair (l, s) whose
// element l comes at or after r puts the target in this list; one whose
// sub-list covers r (r <= l + total of s) puts it at r - l inside s; otherwise
// r steps over the sub-list's positions.
void VItemRef::MoveOutline(int32_t n) {
  CloseSub();
  int64_t r = n;
  int64_t element = r;
  int64_t remaining = 0;
  bool inSub = false;
  VValueMultiple* list = GetList();
  const std::vector<VSubListPair>* pairs = list ? list->GetSubListPairs() : nullptr;
  if (pairs) {
    bool found = false;
    for (const VSubListPair& pair : *pairs) {
      int64_t l = pair.position;
      int64_t t = pair.subList ? pair.subList->GetTotalCount() : 0;
      if (l >= r) {
        element = r;
        found = true;
        break;
      }
      if (r <= l + t) {
        element = l;
        remaining = r - l;
        inSub = true;
        found = true;
        break;
      }
      r -= t;
    }
    if (!found) element = r;
  }
  MoveTo(ClampToInt32(element));
  if (outOfRange_ || !inSub) return;
  if (OpenSub()) {
    sub_->Move(ClampToInt32(remaining), kItemMoveOutline);
  } else {
    outOfRange_ = false;  // stays on the element, in range
  }
}

void VItemRef::MoveNext() {
  if (sub_) {
    sub_->Move(0, kItemMoveNext);
    if (sub_->IsOutOfRange()) {
      CloseSub();
      StepElement(1);
    }
    return;
  }
  if (OpenSub() && !sub_->IsOutOfRange()) return;  // on the sub-list's first element
  CloseSub();
  StepElement(1);
}

void VItemRef::MovePrevious() {
  if (sub_) {
    sub_->Move(0, kItemMovePrevious);
    if (sub_->IsOutOfRange()) CloseSub();  // back on the element owning the sub-list
    return;
  }
  StepElement(-1);
  if (outOfRange_) return;  // stays on the first element
  if (FindSubList()) OpenLast();
  outOfRange_ = false;
}

void VItemRef::StepElement(int32_t delta) {
  VItemRef* d = GetDeepest();
  d->outOfRange_ = false;
  int64_t p = int64_t{d->position_} + delta;
  if (delta > 0) {
    int32_t count = d->Count();
    if (p > count) {
      p = count;
      d->outOfRange_ = true;
    }
  } else if (p < 1) {
    p = 1;
    d->outOfRange_ = true;
  }
  d->position_ = ClampToInt32(p);
}

void VItemRef::StepDeep(int32_t delta) {
  VItemRef* d = GetDeepest();
  int64_t p = int64_t{d->position_} + delta;
  VItemRef* parent = ParentOfDeepest();
  if ((p >= 1 && p <= d->Count()) || !parent) {
    StepElement(delta);
    return;
  }
  parent->CloseSub();
  parent->StepElement(delta);
}

bool VItemRef::OpenSub() {
  VValueMultiple* subList = FindSubList();
  VItemRef* cursor = subList ? subList->NewItemRefAt(1, kItemMoveOutline) : nullptr;
  if (!cursor) {
    outOfRange_ = true;
    return false;
  }
  CloseSub();
  sub_ = cursor;
  cursor->SetDepth(static_cast<int16_t>(depth_ + 1));
  return true;
}

void VItemRef::OpenLast() {
  if (!OpenSub()) return;
  VItemRef* c = sub_;
  for (;;) {
    c->outOfRange_ = false;
    c->position_ = c->Count();
    if (!c->FindSubList()) break;
    if (!c->OpenSub()) {
      c->outOfRange_ = false;
      break;
    }
    c = c->sub_;
  }
}
