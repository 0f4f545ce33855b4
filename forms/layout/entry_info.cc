#include "forms/layout/entry_info.h"

#include <algorithm>
#include <cstring>

#include "platform/tbx_memory.h"
#include "resources/runtime/reals.h"

namespace {

uint8_t* Data(TbxHandle h) { return static_cast<uint8_t*>(TbxHandleDeref(h)); }
bool Fits(TbxHandle h, int32_t at, int32_t n) {
  return h && TbxHandleIsValid(h) && at >= 0 && TbxHandleGetSize(h) >= at + n;
}

bool IsRealCell(uint8_t type) { return type == 1 || type == 11; }

// A value cell from the stream (12 bytes at in) into memory (12 bytes at out).
void CellFromStream(const uint8_t* in, uint8_t* out, bool swap) {
  std::memcpy(out, in, 12);
  const uint8_t type = in[0];
  if (IsRealCell(type)) {
    double d;
    Extended80ToDouble(in + 2, &d);
    std::memset(out + 2, 0, 10);
    std::memcpy(out + 2, &d, 8);
  } else if (swap && type == 4) {
    for (int i = 0; i < 3; ++i) {
      int16_t v;
      std::memcpy(&v, out + 2 + 2 * i, 2);
      v = Swap16(v);
      std::memcpy(out + 2 + 2 * i, &v, 2);
    }
  } else if (swap && (type == 9 || type == 8 || type == 6)) {
    if (type == 9) {
      int32_t v;
      std::memcpy(&v, out + 2, 4);
      v = Swap32(v);
      std::memcpy(out + 2, &v, 4);
    } else {
      int16_t v;
      std::memcpy(&v, out + 2, 2);
      v = Swap16(v);
      std::memcpy(out + 2, &v, 2);
    }
  }
}

void CellToStream(const uint8_t* in, ChunkOut& out) {
  uint8_t cell[12];
  std::memcpy(cell, in, 12);
  const uint8_t type = in[0];
  if (IsRealCell(type)) {
    double d;
    std::memcpy(&d, in + 2, 8);
    DoubleToExtended80(d, cell + 2);
    out.Bytes(cell, 12);
    return;
  }
  out.Bytes(cell, 2);
  if (type == 4) {
    for (int i = 0; i < 3; ++i) {
      int16_t v;
      std::memcpy(&v, in + 2 + 2 * i, 2);
      out.I16(v);
    }
    out.Bytes(in + 8, 4);
  } else if (type == 9) {
    int32_t v;
    std::memcpy(&v, in + 2, 4);
    out.I32(v);
    out.Bytes(in + 6, 6);
  } else if (type == 8 || type == 6) {
    int16_t v;
    std::memcpy(&v, in + 2, 2);
    out.I16(v);
    out.Bytes(in + 4, 8);
  } else {
    out.Bytes(in + 2, 10);
  }
}

}  // namespace

int16_t EntryGet16(TbxHandle info, int32_t at) {
  int16_t v = 0;
  if (Fits(info, at, 2)) std::memcpy(&v, Data(info) + at, 2);
  return v;
}
void EntryPut16(TbxHandle info, int32_t at, int16_t v) {
  if (Fits(info, at, 2)) std::memcpy(Data(info) + at, &v, 2);
}
uint8_t EntryGet8(TbxHandle info, int32_t at) { return Fits(info, at, 1) ? Data(info)[at] : 0; }
void EntryPut8(TbxHandle info, int32_t at, uint8_t v) {
  if (Fits(info, at, 1)) Data(info)[at] = v;
}

TbxHandle NewEntryInfo() {
  const TbxHandle h = TbxHandleNew(kEntryInfoBaseSize);
  if (!h) return h;
  EntryPut16(h, kEntryChoiceList, -1);
  EntryPut16(h, kEntrySecondList, -1);
  EntryPut16(h, kEntryThirdList, -1);
  EntryPut8(h, kEntryUpper, kCellNoValue);
  EntryPut8(h, kEntryLower, kCellNoValue);
  EntryPut8(h, kEntryEnterable, 1);
  return h;
}

void EntryGetFilter(TbxHandle info, unsigned char out[256]) {
  out[0] = 0;
  if (!Fits(info, kEntryFilter, 1)) return;
  const int32_t room = TbxHandleGetSize(info) - kEntryFilter - 1;
  const uint8_t length = uint8_t(std::clamp<int32_t>(Data(info)[kEntryFilter], 0, room));
  out[0] = length;
  std::memcpy(out + 1, Data(info) + kEntryFilter + 1, length);
}

bool EntrySetFilter(TbxHandle info, const unsigned char* pstring) {
  if (!info || !TbxHandleIsValid(info)) return false;
  TbxHandleSetSize(info, kEntryInfoBaseSize + pstring[0]);
  if (TbxMemoryError() != 0) return false;
  std::memcpy(Data(info) + kEntryFilter, pstring, size_t(pstring[0]) + 1);
  return true;
}

void WriteEntryInfo(TbxHandle info, ChunkOut& out) {
  if (!Fits(info, 0, kEntryInfoBaseSize)) return;
  const uint8_t* d = Data(info);
  out.I16(EntryGet16(info, 0));
  out.Bytes(d + 2, 2);
  out.I16(EntryGet16(info, 4));
  out.Bytes(d + 6, 2);
  out.I16(EntryGet16(info, 8));
  CellToStream(d + kEntryUpper, out);
  CellToStream(d + kEntryLower, out);
  out.Bytes(d + 34, 2);
  unsigned char text[33];
  std::memcpy(text, d + kEntryDefaultText, 32);
  text[0] = uint8_t(std::min<int>(text[0], 31));
  out.PString(text, 31);
  unsigned char filter[256];
  EntryGetFilter(info, filter);
  out.PString(filter, 255);
  out.U8(d[kEntryFilterFlag]);
  out.U8(filter[0]);
}

int16_t ReadEntryInfo(ChunkIn& in, TbxHandle* out) {
  *out = TbxHandle{};
  uint8_t head[36];
  int16_t ids[3];
  uint8_t cells[24];
  if (!in.I16(&ids[0]) || !in.Bytes(head + 2, 2) || !in.I16(&ids[1]) || !in.Bytes(head + 6, 2) ||
      !in.I16(&ids[2]) || !in.Bytes(cells, 24) || !in.Bytes(head + 34, 2))
    return kLayoutDamaged;
  unsigned char text[256], filter[256];
  if (!in.PString(text, 255) || !in.PString(filter, 255)) return kLayoutDamaged;
  uint8_t flag = 0;
  in.U8(&flag);
  const TbxHandle h = NewEntryInfo();
  if (!h) return kLayoutNoMemory;
  uint8_t* d = Data(h);
  std::memcpy(d + 2, head + 2, 2);
  std::memcpy(d + 6, head + 6, 2);
  std::memcpy(d + 34, head + 34, 2);
  CellFromStream(cells, d + kEntryUpper, in.swap());
  CellFromStream(cells + 12, d + kEntryLower, in.swap());
  EntryPut16(h, 0, ids[0]);
  EntryPut16(h, 4, ids[1]);
  EntryPut16(h, 8, ids[2]);
  text[0] = uint8_t(std::min<int>(text[0], 31));
  std::memcpy(d + kEntryDefaultText, text, size_t(text[0]) + 1);
  d[kEntryFilterFlag] = flag;
  if (!EntrySetFilter(h, filter)) {
    TbxHandleDispose(h);
    return kLayoutNoMemory;
  }
  *out = h;
  return 0;
}

bool EntryInfoFromFlat(const uint8_t* block68, const unsigned char* filter, TbxHandle* out) {
  *out = TbxHandle{};
  const TbxHandle h = NewEntryInfo();
  if (!h) return false;
  uint8_t* d = Data(h);
  std::memcpy(d, block68, 68);
  for (int32_t at : {kEntryUpper, kEntryLower}) {
    if (IsRealCell(block68[at])) {
      double v;
      Extended80ToDouble(block68 + at + 2, &v);
      std::memset(d + at + 2, 0, 10);
      std::memcpy(d + at + 2, &v, 8);
    }
  }
  d[kEntryVerticalMarker] = 0;
  d[kEntryHorizontalMarker] = 0;
  d[kEntryFilterFlag] = 0;
  if (!EntrySetFilter(h, filter)) {
    TbxHandleDispose(h);
    return false;
  }
  *out = h;
  return true;
}
