#include "gui/split/cell_range.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr int64_t kOpen = VCellRange::kOpen;

// A range from 64-bit edges, which one past an open end may reach; the
// edges are cut back into 32 bits (an empty part stays empty).
VCellRange Part(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  const auto cut = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, -1, kOpen)); };
  if (left > right || top > bottom) return VCellRange();
  return VCellRange(cut(left), cut(top), cut(right), cut(bottom));
}

// Pushes the non-empty parts in reverse, so that they come off the pending
// list in the order given: the order the additions are made in.
void PushInOrder(std::vector<VCellRange>* pending, std::initializer_list<VCellRange> parts) {
  for (auto it = std::rbegin(parts); it != std::rend(parts); ++it) {
    if (!it->IsEmpty()) pending->push_back(*it);
  }
}

// Renumbering of one axis; lo and hi are the range's edges on it.
void Insertion(int32_t* lo, int32_t* hi, int32_t at, int32_t count) {
  const auto grow = [count](int32_t v) {
    return int32_t(std::min<int64_t>(int64_t(v) + count, kOpen - 1));
  };
  if (*lo >= at) {
    *lo = grow(*lo);
    if (*hi != kOpen) *hi = grow(*hi);
  } else if (*hi != kOpen && int64_t(*hi) >= int64_t(at) + count) {
    *hi = grow(*hi);
  }
}

void Deletion(int32_t* lo, int32_t* hi, int32_t first, int32_t count) {
  const int64_t end = int64_t(first) + count;  // the first position after the block
  if (*lo >= end) {
    *lo -= count;
    if (*hi != kOpen) *hi -= count;
  } else if (*lo >= first) {
    if (*hi >= end) {
      *lo = first;
      if (*hi != kOpen) *hi -= count;
    } else {
      *lo = 0;
      *hi = 0;
    }
  } else if (*hi != kOpen) {
    if (*hi >= end) {
      *hi -= count;
    } else if (*hi >= first) {
      *hi = first;
    }
  }
}

}  // namespace

void VCellRange::IntersectWith(const VCellRange& range) {
  const int32_t left = std::max(left_, range.left_), top = std::max(top_, range.top_);
  const int32_t right = std::min(right_, range.right_), bottom = std::min(bottom_, range.bottom_);
  Set(left, top, right, bottom);
  if (IsEmpty()) Set(0, 0, 0, 0);
}

void VCellRange::AdjustForColumnInsertion(int32_t at, int32_t count) {
  Insertion(&left_, &right_, at, count);
}

void VCellRange::AdjustForRowInsertion(int32_t at, int32_t count) {
  Insertion(&top_, &bottom_, at, count);
}

void VCellRange::AdjustForColumnDeletion(int32_t first, int32_t count) {
  Deletion(&left_, &right_, first, count);
}

void VCellRange::AdjustForRowDeletion(int32_t first, int32_t count) {
  Deletion(&top_, &bottom_, first, count);
}

// Each pending range is added as one step of the union: the ranges it
// contains go; then the first range of the list that contains it ends the
// step, one of the same rows (columns) that it touches is taken out,
// widened and becomes pending, one it overlaps otherwise leaves the parts
// of it outside pending; a range that meets none is appended.
void VCellRange::AddToList(std::vector<VCellRange>* list) const {
  std::vector<VCellRange> pending;
  if (!IsEmpty()) pending.push_back(*this);
  while (!pending.empty()) {
    const VCellRange R = pending.back();
    pending.pop_back();
    list->erase(std::remove_if(list->begin(), list->end(),
                               [&](const VCellRange& r) { return R.Contains(r); }),
                list->end());
    bool placed = false;
    for (size_t i = 0; i < list->size() && !placed; ++i) {
      const VCellRange r = (*list)[i];
      const int64_t rl = r.left_, rt = r.top_, rr = r.right_, rb = r.bottom_;
      const int64_t Rl = R.left_, Rt = R.top_, Rr = R.right_, Rb = R.bottom_;
      if (r.Contains(R)) {
        placed = true;
      } else if (rt == Rt && rb == Rb && rr + 1 >= Rl && Rr >= rl - 1) {
        list->erase(list->begin() + std::ptrdiff_t(i));
        pending.push_back(
            VCellRange(int32_t(std::min(rl, Rl)), r.top_, int32_t(std::max(rr, Rr)), r.bottom_));
        placed = true;
      } else if (rl == Rl && rr == Rr && rb + 1 >= Rt && Rb >= rt - 1) {
        list->erase(list->begin() + std::ptrdiff_t(i));
        pending.push_back(
            VCellRange(r.left_, int32_t(std::min(rt, Rt)), r.right_, int32_t(std::max(rb, Rb))));
        placed = true;
      } else if (r.Intersects(R)) {
        const bool spansRows = rt <= Rt && rb >= Rb;
        const bool spansColumns = rl <= Rl && rr >= Rr;
        const bool outLeft = Rl<rl, outRight = Rr> rr;
        const bool outAbove = Rt<rt, outBelow = Rb> rb;
        if (spansRows && outLeft != outRight) {
          PushInOrder(&pending, {outLeft ? Part(Rl, Rt, rl - 1, Rb) : Part(rr + 1, Rt, Rr, Rb)});
        } else if (spansColumns && outAbove != outBelow) {
          PushInOrder(&pending, {outAbove ? Part(Rl, Rt, Rr, rt - 1) : Part(Rl, rb + 1, Rr, Rb)});
        } else {
          PushInOrder(&pending, {Part(Rl, Rt, rl - 1, Rb), Part(Rl, Rt, Rr, rt - 1),
                                 Part(rr + 1, Rt, Rr, Rb), Part(Rl, rb + 1, Rr, Rb)});
        }
        placed = true;
      }
    }
    if (!placed) list->push_back(R);
  }
}

// Each pending range is taken from the list as one step of the difference,
// walking the list from its start: a range it contains goes and the parts
// of it outside that range become pending; a range that contains it is
// replaced by its parts outside; a range of the same rows (columns) that it
// overlaps gives up the overlap, and both go on shorter; a range it
// overlaps otherwise makes the intersection pending first and then the
// parts of it outside the intersection.
void VCellRange::SubtractFromList(std::vector<VCellRange>* list) const {
  // A range that meets none of the list takes nothing from it.
  if (IsEmpty() || std::none_of(list->begin(), list->end(),
                                [this](const VCellRange& r) { return r.Intersects(*this); })) {
    return;
  }
  std::vector<VCellRange> pending;
  pending.push_back(*this);
  while (!pending.empty()) {
    VCellRange R = pending.back();
    pending.pop_back();
    size_t i = 0;
    while (i < list->size() && !R.IsEmpty()) {
      VCellRange& r = (*list)[i];
      const int64_t rl = r.left_, rt = r.top_, rr = r.right_, rb = r.bottom_;
      const int64_t Rl = R.left_, Rt = R.top_, Rr = R.right_, Rb = R.bottom_;
      if (R.Contains(r)) {
        list->erase(list->begin() + std::ptrdiff_t(i));
        PushInOrder(&pending, {Part(Rl, Rt, rl - 1, Rb), Part(rl, Rt, rr, rt - 1),
                               Part(rl, rb + 1, rr, Rb), Part(rr + 1, Rt, Rr, Rb)});
        break;
      }
      if (r.Contains(R)) {
        list->erase(list->begin() + std::ptrdiff_t(i));
        for (const VCellRange& part : {Part(rl, rt, Rl - 1, rb), Part(Rl, rt, Rr, Rt - 1),
                                       Part(Rl, Rb + 1, Rr, rb), Part(Rr + 1, rt, rr, rb)}) {
          if (!part.IsEmpty()) list->push_back(part);
        }
        break;
      }
      if (!r.Intersects(R)) {
        ++i;
        continue;
      }
      if (rt == Rt && rb == Rb) {
        if (Rl < rl) {
          R.right_ = int32_t(rl - 1);
          r.left_ = int32_t(std::min<int64_t>(Rr + 1, kOpen));
        } else {
          R.left_ = int32_t(std::min<int64_t>(rr + 1, kOpen));
          r.right_ = int32_t(Rl - 1);
        }
      } else if (rl == Rl && rr == Rr) {
        if (Rt < rt) {
          R.bottom_ = int32_t(rt - 1);
          r.top_ = int32_t(std::min<int64_t>(Rb + 1, kOpen));
        } else {
          R.top_ = int32_t(std::min<int64_t>(rb + 1, kOpen));
          r.bottom_ = int32_t(Rt - 1);
        }
      } else {
        VCellRange I = R;
        I.IntersectWith(r);
        const int64_t Il = I.left_, It = I.top_, Ir = I.right_, Ib = I.bottom_;
        PushInOrder(&pending, {I, Part(Rl, Rt, Il - 1, Rb), Part(Il, Rt, Ir, It - 1),
                               Part(Il, Ib + 1, Ir, Rb), Part(Ir + 1, Rt, Rr, Rb)});
        break;
      }
      if (r.IsEmpty()) {
        list->erase(list->begin() + std::ptrdiff_t(i));
      } else {
        ++i;
      }
    }
  }
}

bool ListCoversRange(const VCellRangeList& list, const VCellRange& range) {
  if (range.IsEmpty()) return true;
  // One range holding it all answers at once; otherwise what the ranges
  // leave of it, one after the other.
  for (const VCellRange& selected : list) {
    if (selected.Contains(range)) return true;
  }
  std::vector<VCellRange> scratch;
  scratch.push_back(range);
  for (const VCellRange& selected : list) {
    selected.SubtractFromList(&scratch);
    if (scratch.empty()) return true;
  }
  return false;
}
