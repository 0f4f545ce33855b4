// Placement of table boxes on a square spiral around the middle of the area,
// scored by the length of the relation lines and the part of them that runs
// over other boxes.
#include "resources/pseudo/table_arrangement.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/structure_resources.h"
#include "resources/pseudo/structure_resources_int.h"

namespace {

TableArrangementHooks gHooks;

constexpr int16_t kArea = 2000;  // the area is kArea x kArea pixels
constexpr int16_t kMiddle = 1000;
constexpr int16_t kStep = 10;       // spiral step
constexpr int16_t kClearance = 20;  // free space around a placed box
constexpr int16_t kMargin = 50;     // distance of the arranged boxes from the edge
constexpr int32_t kStepsPerTable = 40000;
constexpr int16_t kStub = 23;  // a line's stub beside a box
constexpr int16_t kGap = 46;   // boxes farther apart get the vertical in the middle

int16_t LineHeight() { return gHooks.font_line_height ? gHooks.font_line_height() : 12; }

void Progress(int32_t value, int32_t maximum) {
  if (gHooks.thermo_update) gHooks.thermo_update(value, maximum);
}

// Whether the box at (x, y), grown by the clearance, overlaps a placed box.
bool IsFree(const TableArrangement& a, const TableRecord& r, int32_t x, int32_t y) {
  if (x < 0 || x + r.width > kArea || y < 0 || y + r.height > kArea) return false;
  for (const TableRecord& o : a.records) {
    if (!o.placed || &o == &r) continue;
    if (x - kClearance < o.x + o.width && o.x < x + r.width + kClearance &&
        y - kClearance < o.y + o.height && o.y < y + r.height + kClearance)
      return false;
  }
  return true;
}

// The lines between record r and the placed tables: O, L and S.
struct Score {
  int32_t overlap = 0, length = 0, shortest = INT32_MAX;
};
Score ScoreOf(const TableArrangement& a, int32_t r) {
  Score s;
  for (const TableRelation& rel : a.relations) {
    const bool counts =
        (rel.source == r && rel.target != r && a.records[size_t(rel.target)].placed) ||
        (rel.target == r && rel.source != r && a.records[size_t(rel.source)].placed);
    if (!counts) continue;
    int32_t over = 0, length = 0;
    RelationRoute(rel.sourceField, rel.source, rel.target, rel.targetField, a, &over, &length);
    s.overlap += over;
    s.length += length;
    s.shortest = std::min(s.shortest, length);
  }
  return s;
}

bool HasPlacedNeighbour(const TableArrangement& a, const TableRecord& r) {
  return std::any_of(r.neighbours.begin(), r.neighbours.end(),
                     [&](int32_t n) { return a.records[size_t(n)].placed; });
}

// The square spiral of candidates around the middle.
class Spiral {
 public:
  bool done() const { return left_ <= 0 && top_ <= 0 && right_ >= kArea && bottom_ >= kArea; }
  int16_t x() const { return x_; }
  int16_t y() const { return y_; }
  void Next() {
    switch (dir_) {
      case 0:
        x_ += kStep;
        if (x_ > right_) {
          right_ += kStep;
          dir_ = 1;
        }
        break;
      case 1:
        y_ += kStep;
        if (y_ > bottom_) {
          bottom_ += kStep;
          dir_ = 2;
        }
        break;
      case 2:
        x_ -= kStep;
        if (x_ < left_) {
          left_ -= kStep;
          dir_ = 3;
        }
        break;
      default:
        y_ -= kStep;
        if (y_ < top_) {
          top_ -= kStep;
          dir_ = 0;
        }
        break;
    }
  }

 private:
  int16_t x_ = kMiddle, y_ = kMiddle;
  int16_t right_ = kMiddle, bottom_ = kMiddle + kStep, left_ = kMiddle - kStep,
          top_ = kMiddle - kStep;
  int dir_ = 0;
};

void FinePass(TableArrangement& a, int32_t r, int16_t bestX, int16_t bestY) {
  TableRecord& rec = a.records[size_t(r)];
  const int16_t range = int16_t(LineHeight() + 4);
  if (range <= 0) return;
  int32_t smallest = INT32_MAX;
  int16_t keptY = bestY;
  rec.x = bestX;
  for (int16_t i = 0; i < range; ++i) {
    rec.y = int16_t(bestY - range / 2 + i);
    const Score s = ScoreOf(a, r);
    if (s.shortest < smallest) {
      smallest = s.shortest;
      keptY = rec.y;
    }
  }
  rec.y = keptY;
}

void SearchPosition(TableArrangement& a, int32_t r) {
  TableRecord& rec = a.records[size_t(r)];
  const int32_t total = int32_t(a.records.size()) * kStepsPerTable;
  const int32_t start = a.progress;
  const bool scored = HasPlacedNeighbour(a, rec);
  bool found = false;
  Score best;
  int16_t bestX = kMiddle, bestY = kMiddle;
  Spiral spiral;
  for (int32_t steps = 0; !spiral.done() && steps < kStepsPerTable; ++steps, spiral.Next()) {
    Progress(++a.progress, total);
    if (!IsFree(a, rec, spiral.x(), spiral.y())) continue;
    if (!scored) {
      bestX = spiral.x();
      bestY = spiral.y();
      found = true;
      break;
    }
    rec.x = spiral.x();
    rec.y = spiral.y();
    const Score s = ScoreOf(a, r);
    if (!found || s.overlap < best.overlap ||
        (s.overlap == best.overlap && s.length < best.length)) {
      best = s;
      bestX = rec.x;
      bestY = rec.y;
      found = true;
    }
  }
  a.progress = start + kStepsPerTable;
  Progress(a.progress, total);
  rec.x = bestX;
  rec.y = bestY;
  if (scored && found) FinePass(a, r, bestX, bestY);
}

// The placement order over a set of records: the first unplaced one whose
// counts reach the thresholds (a outgoing, b incoming, f fields), lowering f,
// then b, then a.  -1 when every one is placed.
int32_t NextInOrder(const TableArrangement& a, const std::vector<int32_t>& among) {
  int16_t maxOut = 0, maxIn = 0, maxFields = 0;
  bool any = false;
  for (int32_t i : among) {
    const TableRecord& r = a.records[size_t(i)];
    if (r.placed) continue;
    any = true;
    maxOut = std::max(maxOut, r.outgoing);
    maxIn = std::max(maxIn, r.incoming);
    maxFields = std::max(maxFields, r.fieldCount);
  }
  if (!any) return -1;
  for (int32_t ta = maxOut; ta >= 0; --ta)
    for (int32_t tb = maxIn; tb >= 0; --tb)
      for (int32_t tf = maxFields; tf >= 0; --tf)
        for (int32_t i : among) {
          const TableRecord& r = a.records[size_t(i)];
          if (!r.placed && r.outgoing >= ta && r.incoming >= tb && r.fieldCount >= tf) return i;
        }
  return -1;
}

void PlaceInOrder(TableArrangement& a, const std::vector<int32_t>& among) {
  for (int32_t next = NextInOrder(a, among); next >= 0; next = NextInOrder(a, among))
    PlaceTable(next, a);
}

int16_t RowOf(const TableRecord& r, int16_t top, int16_t field) {
  const StructureLayoutDefaults& layout = GetStructureLayoutDefaults();
  const int32_t row = top + layout.titleHeight + layout.fieldRowHeight * (field - 1) + 14;
  if (field <= 0 || row > top + r.height - layout.fieldRowHeight)
    return int16_t(top + (layout.titleHeight + 5) / 2);
  return int16_t(row);
}

OSErr Collect(TableArrangement& a, int16_t count) {
  for (int16_t i = 1; i <= count; ++i) {
    TableRecord r;
    r.descriptor = PseudoGet1IndResource(kTableDescriptorType, i, true);
    if (!r.descriptor) return ResErrorCode != kNoErr ? ResErrorCode : OSErr(kPseudoErrNotFound);
    TbxResType type = 0;
    PseudoGetResInfo(r.descriptor, &r.id, &type);
    const std::vector<uint8_t> desc = structure_int::BytesOf(r.descriptor);
    if (desc.size() < size_t(kTableDescriptorHeadSize)) return kPseudoErrDamaged;
    std::memcpy(&r.stored, &desc[kDescBox], sizeof r.stored);
    r.width = int16_t(std::clamp(r.stored.right - r.stored.left, 0, int(kArea)));
    r.height = int16_t(std::clamp(r.stored.bottom - r.stored.top, 0, int(kArea)));
    r.fieldCount = structure_int::FieldCount(desc);
    a.records.push_back(std::move(r));
  }
  return kNoErr;
}

void Link(TableArrangement& a) {
  for (size_t s = 0; s < a.records.size(); ++s) {
    for (int16_t k = 1; k <= a.records[s].fieldCount; ++k) {
      int16_t related = 0, target = 0;
      if (!ResolveRelationTarget(k, &related, a.records[s].descriptor, &target)) continue;
      const auto it = std::find_if(a.records.begin(), a.records.end(),
                                   [&](const TableRecord& r) { return r.id == target; });
      if (it == a.records.end()) continue;
      const int32_t t = int32_t(it - a.records.begin());
      LinkTables(int32_t(s), t, a);
      a.relations.push_back(TableRelation{int32_t(s), t, k, related});
    }
  }
}

OSErr WriteBack(TableArrangement& a, int16_t ref) {
  int16_t mx = SHRT_MAX, my = SHRT_MAX;
  for (const TableRecord& r : a.records) {
    mx = std::min(mx, r.x);
    my = std::min(my, r.y);
  }
  for (TableRecord& r : a.records) {
    std::vector<uint8_t> desc = structure_int::BytesOf(r.descriptor);
    TbxRect box;
    box.left = int16_t(r.x - mx + kMargin);
    box.top = int16_t(r.y - my + kMargin);
    box.right = int16_t(box.left + r.width);
    box.bottom = int16_t(box.top + r.height);
    std::memcpy(&desc[kDescBox], &box, sizeof box);
    if (!structure_int::SetBytes(r.descriptor, desc)) return kPseudoErrMemory;
    if (PseudoWriteResource(r.descriptor) != kNoErr) return ResErrorCode;
  }
  return PseudoUpdateResFile(ref);
}

OSErr Arrange(int16_t ref) {
  if (!PseudoGetResource(kTableDirectoryType, 0, true))
    return ResErrorCode != kNoErr ? ResErrorCode : OSErr(kPseudoErrNotFound);
  const int16_t count = PseudoCountResources(kTableDescriptorType, true);
  if (count <= 0) return kNoErr;
  TableArrangement a;
  if (const OSErr err = Collect(a, count); err != kNoErr) return err;
  Link(a);
  unsigned char text[256];
  TbxStringListGetItem(text, 680, 7);
  if (gHooks.thermo_start) gHooks.thermo_start(text, 24, 8, 255);
  std::vector<int32_t> all(a.records.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = int32_t(i);
  PlaceInOrder(a, all);
  if (gHooks.thermo_end) gHooks.thermo_end();
  return WriteBack(a, ref);
}

}  // namespace

void SetTableArrangementHooks(const TableArrangementHooks& hooks) { gHooks = hooks; }

OSErr ArrangeTables(int16_t ref) {
  const int16_t previous = PseudoCurResFile();
  if (PseudoUseResFile(ref) != kNoErr) return ResErrorCode = kPseudoErrNoFile;
  ResErrorCode = kNoErr;
  const OSErr err = Arrange(ref);
  if (previous != 0) PseudoUseResFile(previous);
  return ResErrorCode = err;
}

void PlaceTable(int32_t r, TableArrangement& a) {
  SearchPosition(a, r);
  a.records[size_t(r)].placed = true;
  PlaceInOrder(a, a.records[size_t(r)].neighbours);
}

int32_t SegmentOverlapLength(int16_t x1, int16_t x2, int16_t y1, int16_t y2, const TbxRect& r) {
  const int32_t xl = std::min(x1, x2), xh = std::max(x1, x2);
  const int32_t yl = std::min(y1, y2), yh = std::max(y1, y2);
  if (xh < r.left || xl > r.right || yh < r.top || yl > r.bottom) return 0;
  if (x1 == x2) return std::min<int32_t>(yh, r.bottom) - std::max<int32_t>(yl, r.top);
  return std::min<int32_t>(xh, r.right) - std::max<int32_t>(xl, r.left);
}

void RelationRoute(int16_t sourceField, int32_t source, int32_t target, int16_t targetField,
                   const TableArrangement& a, int32_t* overlap, int32_t* length) {
  const TableRecord& s = a.records[size_t(source)];
  const TableRecord& t = a.records[size_t(target)];
  const int16_t y1 = RowOf(s, s.y, sourceField), y2 = RowOf(t, t.y, targetField);
  int16_t xs, xt, xm;
  if (source == target) {
    xs = xt = s.x;  // a loop out on the left
    xm = int16_t(s.x - kStub);
  } else if (s.x + s.width + kGap < t.x) {
    xs = int16_t(s.x + s.width);
    xt = t.x;
    xm = int16_t((xs + xt) / 2);
  } else if (t.x + t.width + kGap < s.x) {
    xs = s.x;
    xt = int16_t(t.x + t.width);
    xm = int16_t((xs + xt) / 2);
  } else {
    xs = int16_t(s.x + s.width);  // both from the right sides
    xt = int16_t(t.x + t.width);
    xm = int16_t(std::max(xs, xt) + kStub);
  }
  *length += std::abs(xm - xs) + std::abs(y2 - y1) + std::abs(xt - xm);
  int32_t over = 0;
  for (size_t i = 0; i < a.records.size(); ++i) {
    if (int32_t(i) == source || int32_t(i) == target) continue;
    const TbxRect& box = a.records[i].stored;
    over += SegmentOverlapLength(xs, xm, y1, y1, box) + SegmentOverlapLength(xm, xm, y1, y2, box) +
            SegmentOverlapLength(xm, xt, y2, y2, box);
  }
  *overlap = over;
}

void LinkTables(int32_t source, int32_t target, TableArrangement& a) {
  TableRecord& s = a.records[size_t(source)];
  TableRecord& t = a.records[size_t(target)];
  if (std::find(s.neighbours.begin(), s.neighbours.end(), target) == s.neighbours.end())
    s.neighbours.push_back(target);
  if (std::find(t.neighbours.begin(), t.neighbours.end(), source) == t.neighbours.end())
    t.neighbours.push_back(source);
  ++s.outgoing;
  ++t.incoming;
}
