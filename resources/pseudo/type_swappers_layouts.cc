// Fixed layouts of pseudo resource types (u16, u32: 16- and 32-bit integers
// converted; offsets from the start of the data unless said otherwise).
//
//   'NAM#'  u32 block count; per block u32 type, u32 name count; per name u16
//           id and the 32-byte name left alone; stops at the end of the data
//   'cdQz'  u32, u32, u16, u32 (14 bytes)
//   'plpr'  u32, u16, u16, u32, u32 (16 bytes)
//   'PIWZ'  u32, u32, four u16 (16 bytes)
//   'QT..'  five u32, one u16, four u32 (38 bytes)
//   'clut'  u32 seed, u16 flags, u16 count; count + 1 entries of four u16
//   'PIC#'  u16 count n; only when the size is n x 34 + 2, the u16 id at the
//           end of each 34-byte entry (32-byte name, id)
//   'FON#'  u16 count n; n entries: u16 id, a length-prefixed name padded to
//           an even length
//   'Styl', 'Stlx'  u16 entry count, u16; entries of one form: short (238
//           bytes: 32 bytes, u16, three 68-byte items left alone) or long (36
//           bytes: 32 bytes, u16, u16 item count k; then k 68-byte items)
//   'PAQz'  scrambled; a head (0xA0A0, users, lists: three u16; else users,
//           lists: two u16), the user records (template 38, 112 bytes; in the
//           older head template 107, 96 bytes), then member lists to the end:
//           u16 member count L and a record of 2L + 36 bytes (template 40)
//           whose member count at 32 must equal L
//   '..HE'  header lists: u32 kind; kind low byte 'H' or 'O': u32, u32, u16
//           count, count records of 20 bytes (u32, eight u16), a last u32;
//           other kinds: u32 length c and c bytes (padded to even) left alone;
//           u32 length n and n bytes (padded to even): u16 p, u16 q, four u32,
//           p pairs of u16 (a section shorter than that is damage); u32
//           length and q records of 18 bytes (four u16, 2 bytes left alone,
//           four u16)
//   'FOQz'  an IFF form ('FORM' in either order) is left alone; else u16 at 0
//           left alone, u16 object count at 2, the objects from 4 (below)
#include <cstring>

#include "resources/pseudo/type_swappers_int.h"

void SwapNameList(ResourceSwapper& s) {
  int64_t blocks = s.Count32(0);
  int64_t at = 4;
  for (int64_t b = 0; b < blocks && at < s.size(); ++b) {
    s.S32(at);
    int64_t names = s.Count32(at + 4);
    at += 8;
    for (int64_t n = 0; n < names && at < s.size(); ++n) {
      s.S16(at);
      at += 34;
    }
  }
}

void SwapCodeRecord(ResourceSwapper& s) {
  s.S32(0);
  s.S32(4);
  s.S16(8);
  s.S32(10);
}

void SwapPrintRecord(ResourceSwapper& s) {
  s.S32(0);
  s.S16(4);
  s.S16(6);
  s.S32(8);
  s.S32(12);
}

void SwapPIWZ(ResourceSwapper& s) {
  s.Run32(0, 2);
  s.Run16(8, 4);
}

void SwapQTRecord(ResourceSwapper& s) {
  s.Run32(0, 5);
  s.S16(20);
  s.Run32(22, 4);
}

void SwapColorTable(ResourceSwapper& s) {
  s.S32(0);
  s.S16(4);
  int64_t last = s.Signed16(6);  // entries 0..last
  for (int64_t i = 0; i <= last && !s.failed(); ++i) s.Run16(8 + 8 * i, 4);
}

void SwapPictureList(ResourceSwapper& s) {
  int64_t n = s.Count16(0);
  if (s.size() != n * 34 + 2) return;
  for (int64_t i = 0; i < n; ++i) s.S16(2 + 34 * i + 32);
}

void SwapFontList(ResourceSwapper& s) {
  int64_t n = s.Count16(0);
  int64_t at = 2;
  for (int64_t i = 0; i < n && !s.failed(); ++i) {
    s.S16(at);
    if (!s.Fits(at + 2, 1)) return s.Fail();
    at += 2 + RoundUpEven(1 + s.Byte(at + 2));
  }
}

namespace {

constexpr int64_t kShortStyle = 238;
constexpr int64_t kLongStyleHead = 36;
constexpr int64_t kStyleItem = 68;
constexpr int64_t kLongStyleOfFive = kLongStyleHead + 5 * kStyleItem;  // 376

// True when every one of count entries read in the long form has 5 items.
bool AllLongEntriesHaveFive(const ResourceSwapper& s, int64_t count) {
  int64_t at = 4;
  for (int64_t i = 0; i < count && at < s.size(); ++i) {
    if (s.Peek16(at + 34) != 5) return false;
    at += kLongStyleOfFive;
  }
  return true;
}

}  // namespace

void SwapStyleList(ResourceSwapper& s) {
  int64_t count = s.Count16(0);
  s.S16(2);
  const int64_t rest = s.size() - 4;
  if (rest < 0) return;
  const bool byLong = rest % kLongStyleOfFive == 0;
  const bool byShort = rest % kShortStyle == 0;
  if (!byLong && !byShort) return;  // neither form: only the head
  const bool longForm = byLong && (!byShort || AllLongEntriesHaveFive(s, count));
  int64_t at = 4;
  for (int64_t i = 0; i < count && at < s.size() && !s.failed(); ++i) {
    s.S16(at + 32);
    if (longForm) {
      int64_t items = s.Count16(at + 34);
      at += kLongStyleHead + items * kStyleItem;
    } else {
      at += kShortStyle;
    }
  }
  if (at > s.size()) s.Fail();
}

namespace {

constexpr uint16_t kCurrentAccountsMark = 0xA0A0;
constexpr int32_t kAccountTemplate = 38;
constexpr int32_t kOldAccountTemplate = 107;
constexpr int32_t kMemberListTemplate = 40;
constexpr int64_t kAccountSize = 112;
constexpr int64_t kOldAccountSize = 96;
constexpr int64_t kMemberListHead = 36;
constexpr int64_t kMemberCountAt = 32;

void SwapPlainAccounts(ResourceSwapper& s) {
  int64_t users = 0;
  int64_t at = 0;
  int32_t record = kAccountTemplate;
  int64_t recordSize = kAccountSize;
  // 0xA0A0 reads the same in both orders.
  if (s.Peek16(0) == kCurrentAccountsMark) {
    s.S16(0);
    users = s.Count16(2);
    s.S16(4);
    at = 6;
  } else {
    users = s.Count16(0);
    s.S16(2);
    at = 4;
    record = kOldAccountTemplate;
    recordSize = kOldAccountSize;
  }
  for (int64_t i = 0; i < users && at < s.size() && !s.failed(); ++i) {
    s.Template(record, at, recordSize);
    at += recordSize;
  }
  while (at < s.size() && !s.failed()) {
    int64_t members = s.Count16(at);
    int64_t length = 2 * members + kMemberListHead;
    int64_t list = at + 2;
    // The record is not converted yet: Peek16 gives its native count.
    if (!s.Fits(list, length) || s.Peek16(list + kMemberCountAt) != members) return s.Fail();
    s.Template(kMemberListTemplate, list, length);
    at = list + length;
  }
}

}  // namespace

void SwapAccounts(ResourceSwapper& s) {
  ScrambleAccounts(s.data(), s.size());
  SwapPlainAccounts(s);
  ScrambleAccounts(s.data(), s.size());
}

// ---- Header lists ----

namespace {

void SwapHeaderRecords(ResourceSwapper& s) {
  s.Run32(4, 2);
  int64_t count = s.Count16(12);
  int64_t at = 14;
  for (int64_t i = 0; i < count && !s.failed(); ++i, at += 20) {
    s.S32(at);
    s.Run16(at + 4, 8);
  }
  s.S32(at);
}

// u16 p, u16 q, four u32: the part of a section before its pairs.
constexpr int64_t kSectionHead = 20;

void SwapHeaderSections(ResourceSwapper& s) {
  int64_t at = 4;
  int64_t skipped = s.Count32(at);
  at += 4 + RoundUpEven(skipped);
  // The section must hold what it announces; a shorter length would make the
  // next field overlap converted ones.
  int64_t sectionLength = s.Count32(at);
  int64_t section = at + 4;
  if (sectionLength < kSectionHead) return s.Fail();
  int64_t pairs = s.Count16(section);
  int64_t records = s.Count16(section + 2);
  if (sectionLength < kSectionHead + 4 * pairs) return s.Fail();
  s.Run32(section + 4, 4);
  s.Run16(section + 20, 2 * pairs);
  at = section + RoundUpEven(sectionLength);
  s.S32(at);
  at += 4;
  for (int64_t i = 0; i < records && !s.failed(); ++i, at += 18) {
    s.Run16(at, 4);
    s.Run16(at + 10, 4);
  }
}

}  // namespace

void SwapHeaderList(ResourceSwapper& s) {
  int64_t kind = s.Count32(0);
  if (s.failed()) return;
  const char low = char(kind & 0xFF);
  if (low == 'H' || low == 'O') {
    SwapHeaderRecords(s);
  } else {
    SwapHeaderSections(s);
  }
}

// ---- Forms ----
//
// Objects of a form, each a kind byte and one more byte, then a body converted
// from object offset 2, its size following from its kind:
//   kind  body                                  size
//   1     template 29; a name at 30             32 + name length rounded down
//                                               to even, then the tail
//   2,3,4,6  template 32                        36
//   5, 20 template 28; a u16 length at 30       32 + length + 1 rounded down
//   9     when bytes 10, 11 are 5 and 1 or 7: the u32 at 12 first; template
//         25; a name at 44                      46 + name length rounded down,
//                                               then the tail
//   10    four u16, u32 length e at 10, the five u16 of the picture head at 14
//                                               14 + e rounded up to even
//   11    template 30                           50
//   18    four u16; the objects that follow, to an object of kind 0 (2 bytes),
//         are the group's
//   19    template 24                           40
//   other the walk stops (the data do not match the layout)
// The tail: when the next u16 is 0xFFFE, it and the u16 after it; then a u16
// flag; when not 0, an entry information block: template 27 on 68 bytes and a
// name at 68 (70 + name length rounded down to even).

namespace {

constexpr uint32_t kIffForm = 0x464F524D;          // 'FORM'
constexpr uint32_t kIffFormReversed = 0x4D524F46;  // 'MROF'
constexpr int64_t kTipMarker = 0xFFFE;
constexpr int32_t kMaxGroupDepth = 64;

// The tail of field and variable objects from at; returns its size.
int64_t SwapObjectTail(ResourceSwapper& s, int64_t at) {
  int64_t start = at;
  if (s.Peek16(at) == kTipMarker) {
    s.Run16(at, 2);
    at += 4;
  }
  int64_t flag = s.Count16(at);
  at += 2;
  if (flag != 0) {
    s.Template(27, at, 68);
    if (!s.Fits(at + 68, 1)) {
      s.Fail();
      return at - start;
    }
    at += 70 + RoundDownEven(s.Byte(at + 68));
  }
  return at - start;
}

// Converts the object at at and returns its size; 0 ends the walk (an unknown
// kind, an end marker of a group, or data that run out).
int64_t SwapObject(ResourceSwapper& s, int64_t at, int32_t depth);

// Objects from at until count objects were walked (count < 0: until an end
// marker, which is counted in); returns the bytes walked.
int64_t SwapObjects(ResourceSwapper& s, int64_t at, int64_t count, int32_t depth) {
  int64_t start = at;
  for (int64_t i = 0; (count < 0 || i < count) && at < s.size() && !s.failed(); ++i) {
    if (count < 0 && s.Byte(at) == 0) return at + 2 - start;
    int64_t size = SwapObject(s, at, depth);
    if (size <= 0) break;
    at += size;
  }
  return at - start;
}

int64_t SwapObject(ResourceSwapper& s, int64_t at, int32_t depth) {
  if (!s.Fits(at, 2)) {
    s.Fail();
    return 0;
  }
  int64_t size = 0;
  switch (s.Byte(at)) {
    case 1:
      s.Template(29, at + 2, 28);
      if (!s.Fits(at + 30, 1)) break;
      size = 32 + RoundDownEven(s.Byte(at + 30));
      size += SwapObjectTail(s, at + size);
      break;
    case 2:
    case 3:
    case 4:
    case 6:
      s.Template(32, at + 2, 34);
      size = 36;
      break;
    case 5:
    case 20:
      s.Template(28, at + 2, 28);
      size = RoundDownEven(32 + s.Count16(at + 30) + 1);
      break;
    case 9:
      if (s.Byte(at + 10) == 5 && (s.Byte(at + 11) == 1 || s.Byte(at + 11) == 7)) s.S32(at + 12);
      s.Template(25, at + 2, 42);
      if (!s.Fits(at + 44, 1)) break;
      size = 46 + RoundDownEven(s.Byte(at + 44));
      size += SwapObjectTail(s, at + size);
      break;
    case 10: {
      s.Run16(at + 2, 4);
      int64_t length = int32_t(uint32_t(s.Count32(at + 10)));
      if (length < 0) break;
      if (length >= 10) s.Run16(at + 14, 5);
      size = 14 + RoundUpEven(length);
      break;
    }
    case 11:
      s.Template(30, at + 2, 48);
      size = 50;
      break;
    case 18:
      s.Run16(at + 2, 4);
      if (depth >= kMaxGroupDepth) break;
      size = 10 + SwapObjects(s, at + 10, -1, depth + 1);
      break;
    case 19:
      s.Template(24, at + 2, 38);
      size = 40;
      break;
    default:  // a kind no form holds: the walk stops
      s.Fail();
      return 0;
  }
  if (size == 0 || !s.Fits(at, size)) s.Fail();
  return s.failed() ? 0 : size;
}

}  // namespace

void SwapForm(ResourceSwapper& s) {
  if (s.Fits(0, 4)) {
    uint32_t head;
    std::memcpy(&head, s.data(), 4);
    if (head == kIffForm || head == kIffFormReversed) return;
  }
  int64_t count = s.Count16(2);
  SwapObjects(s, 4, count, 0);
}
