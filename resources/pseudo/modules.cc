// The stored forms of 'MOD4' and 'MAP4' and the scrambler of the object lists.
#include "resources/pseudo/modules.h"

#include <algorithm>
#include <cstring>

#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/structure_resources_int.h"

namespace {

constexpr uint8_t kMarkerLittle = 2, kMarkerBig = 1;
constexpr int16_t kScrambledVersion = 768;
constexpr int kReservedLongs = 10;
constexpr int32_t kEncodingUtf16 = 2;
constexpr uint32_t kScrambleConstant = 0x5A3C96E1;
constexpr uint32_t kScrambleTable[16] = {
    0x3B9AC9FF, 0x7F4A7C15, 0x1C6E2B93, 0xA5D40E67, 0x6B8F31C2, 0xD2E9057A, 0x48A1F3BD, 0x9E3779B9,
    0x0F1E2D3C, 0xC4B5A697, 0x85EBCA6B, 0x27D4EB2F, 0x165667B1, 0xE7037ED1, 0x61C88647, 0xB5297A4D};
const TbxResType kListTypes[kModuleObjectLists] = {
    TbxFourCC("CCQz"), TbxFourCC("FOQz"), TbxFourCC("FIQz"), TbxFourCC("#GMO"), TbxFourCC("BAQz"),
    TbxFourCC("MEN4"), TbxFourCC("List"), TbxFourCC("PICT"), TbxFourCC("STQz"), TbxFourCC("Stlx")};

// Reads values in a given byte order; every read is checked against the end.
class Reader {
 public:
  Reader(const std::vector<uint8_t>& b, size_t at, bool big) : b_(b), at_(at), big_(big) {}
  bool ok() const { return ok_; }
  void Fail() { ok_ = false; }
  size_t pos() const { return at_; }
  uint32_t Get(int n) {
    if (!ok_ || at_ + size_t(n) > b_.size()) {
      ok_ = false;
      return 0;
    }
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      const uint32_t byte = b_[at_ + size_t(i)];
      v |= big_ ? byte << (8 * (n - 1 - i)) : byte << (8 * i);
    }
    at_ += size_t(n);
    return v;
  }
  ModuleString String(int32_t capacity) {
    ModuleString s;
    const int32_t length = int32_t(Get(4));
    if (length <= 0) return s;
    s.encoding = int32_t(Get(4));
    const int unit = s.encoding == kEncodingUtf16 ? 2 : 1;
    // The units (and the terminating one) must lie in the data.
    if (!ok_ || uint64_t(length) + 1 > (b_.size() - at_) / size_t(unit)) {
      ok_ = false;
      return s;
    }
    for (int32_t i = 0; i <= length; ++i) {
      const uint16_t u = uint16_t(Get(unit));
      if (i < length && i < capacity) s.units.push_back(u);
    }
    return s;
  }

 private:
  const std::vector<uint8_t>& b_;
  size_t at_;
  bool big_;
  bool ok_ = true;
};

// Writes least significant byte first.
struct Writer {
  std::vector<uint8_t> b;
  void Put(uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
  }
  void String(const ModuleString& s) {
    Put(uint32_t(s.units.size()), 4);
    if (s.units.empty()) return;
    Put(uint32_t(s.encoding), 4);
    const int unit = s.encoding == kEncodingUtf16 ? 2 : 1;
    for (uint16_t u : s.units) Put(u, unit);
    Put(0, unit);
  }
};

int32_t CapacityOf(size_t i) { return i == 4 ? 255 : 31; }

// Unscrambles the words from `from` to the end in place, in the data's order.
void UnscrambleTail(std::vector<uint8_t>& b, size_t from, bool big, uint32_t key) {
  const size_t words = (b.size() - std::min(from, b.size())) / 4;
  std::vector<uint32_t> w(words);
  for (size_t i = 0; i < words; ++i) {
    const uint8_t* p = &b[from + 4 * i];
    w[i] = big ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
               : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  }
  ModuleScramble(w.data(), int32_t(words), key);
  for (size_t i = 0; i < words; ++i) {
    uint8_t* p = &b[from + 4 * i];
    for (int k = 0; k < 4; ++k) p[k] = uint8_t(w[i] >> (big ? 8 * (3 - k) : 8 * k));
  }
}

}  // namespace

void ModuleScramble(uint32_t* words, int32_t count, uint32_t key) {
  for (int32_t i = 0; i < count; ++i) words[i] ^= key ^ kScrambleTable[i % 16] ^ kScrambleConstant;
}

uint32_t ModuleScrambleKey() {
  const std::vector<uint8_t> dir =
      structure_int::BytesOf(PseudoGetResource(TbxFourCC("PRQz"), 0, true));
  if (dir.size() < 12) return 0;
  return uint32_t(structure_int::Get16(dir, 2)) << 16 | structure_int::Get16(dir, 10);
}

int Module::ListOfType(TbxResType type) {
  if (type == TbxFourCC("Styl")) type = TbxFourCC("Stlx");
  for (int i = 0; i < kModuleObjectLists; ++i)
    if (kListTypes[i] == type) return i;
  return -1;
}

Module::Module(TbxHandle mod, TbxHandle map) {
  std::vector<uint8_t> b = structure_int::BytesOf(mod);
  if (!b.empty() && (b[0] == kMarkerLittle || b[0] == kMarkerBig)) {
    const bool big = b[0] == kMarkerBig;
    Reader r(b, 1, big);
    Module m(TbxHandle{}, TbxHandle{});
    m.version = int16_t(r.Get(2));
    for (size_t i = 0; i < 4; ++i) m.strings[i] = r.String(CapacityOf(i));
    m.value = int32_t(r.Get(4));
    for (size_t i = 4; i < 6; ++i) m.strings[i] = r.String(CapacityOf(i));
    if (m.version >= kScrambledVersion)
      for (int i = 0; i < kReservedLongs; ++i) r.Get(4);
    if (r.ok() && m.version >= kScrambledVersion)
      UnscrambleTail(b, r.pos(), big, ModuleScrambleKey());
    for (auto& list : m.lists) {
      const uint32_t count = r.Get(4);
      // Each object takes 8 bytes: a count beyond the data is damage.
      if (!r.ok() || count > (b.size() - r.pos()) / 8) {
        r.Fail();
        break;
      }
      for (uint32_t k = 0; k < count; ++k) {
        ObjetQz o;
        o.id = int16_t(r.Get(2));
        o.state = int16_t(r.Get(2));
        o.key = int32_t(r.Get(4));
        if (o.state == 1) o.key = 0;
        list.push_back(o);
      }
    }
    if (r.ok()) {
      version = m.version;
      strings = m.strings;
      value = m.value;
      lists = m.lists;
      readOk = true;
    }
  }
  const std::vector<uint8_t> mb = structure_int::BytesOf(map);
  if (!mb.empty() && (mb[0] == kMarkerLittle || mb[0] == kMarkerBig)) {
    Reader r(mb, 1, mb[0] == kMarkerBig);
    r.Get(2);
    const uint32_t count = r.Get(4);
    if (r.ok() && count <= (mb.size() - r.pos()) / 8) {
      auto entries = std::make_unique<std::vector<ResIDMap>>();
      for (uint32_t k = 0; k < count; ++k) {
        ResIDMap e;
        // The type is taken as stored: its four characters in their order.
        e.type = uint32_t(mb[r.pos()]) << 24 | uint32_t(mb[r.pos() + 1]) << 16 |
                 uint32_t(mb[r.pos() + 2]) << 8 | mb[r.pos() + 3];
        r.Get(4);
        e.firstId = int16_t(r.Get(2));
        e.secondId = int16_t(r.Get(2));
        entries->push_back(e);
      }
      idMap = std::move(entries);
    }
  }
}

void Module::WriteToHandle(TbxHandle* handle) const {
  if (!handle || !*handle) return;
  Writer w;
  w.Put(kMarkerLittle, 1);
  w.Put(uint16_t(version), 2);
  for (size_t i = 0; i < 4; ++i) w.String(strings[i]);
  w.Put(uint32_t(value), 4);
  for (size_t i = 4; i < 6; ++i) w.String(strings[i]);
  if (version >= kScrambledVersion)
    for (int i = 0; i < kReservedLongs; ++i) w.Put(0, 4);
  const size_t listsAt = w.b.size();
  for (const auto& list : lists) {
    w.Put(uint32_t(list.size()), 4);
    for (const ObjetQz& o : list) {
      w.Put(uint16_t(o.id), 2);
      w.Put(uint16_t(o.state), 2);
      w.Put(o.state == 1 ? 0 : uint32_t(o.key), 4);
    }
  }
  if (version >= kScrambledVersion) UnscrambleTail(w.b, listsAt, false, ModuleScrambleKey());
  structure_int::SetBytes(*handle, w.b);
}

bool Module::FindObject(TbxResType type, int16_t objectId, ObjetQz* out) const {
  const int list = ListOfType(type);
  if (list < 0) return false;
  for (const ObjetQz& o : lists[size_t(list)]) {
    if (o.id == objectId) {
      *out = o;
      return true;
    }
  }
  return false;
}
