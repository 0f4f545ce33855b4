#include "forms/layout/chunk_io.h"

#include <algorithm>

bool ChunkIn::U8(uint8_t* v) { return Bytes(v, 1); }

bool ChunkIn::I16(int16_t* v) {
  int16_t x;
  if (!Bytes(&x, 2)) return false;
  *v = swap_ ? Swap16(x) : x;
  return true;
}

bool ChunkIn::I32(int32_t* v) {
  int32_t x;
  if (!Bytes(&x, 4)) return false;
  *v = swap_ ? Swap32(x) : x;
  return true;
}

bool ChunkIn::Bytes(void* out, int32_t n) {
  if (!Has(n)) return false;
  if (n > 0) std::memcpy(out, data_ + at_, size_t(n));
  at_ += n;
  return true;
}

bool ChunkIn::Rect(TbxRect* r) {
  if (!Has(8)) return false;
  I16(&r->top);
  I16(&r->left);
  I16(&r->bottom);
  I16(&r->right);
  return true;
}

bool ChunkIn::Skip(int32_t n) {
  if (!Has(n)) return false;
  at_ += n;
  return true;
}

bool ChunkIn::PString(unsigned char* out, int max, bool padded) {
  if (!Has(1)) return false;
  const uint8_t length = data_[at_];
  const int32_t total = 1 + length + (padded && (length & 1) == 0 ? 1 : 0);
  if (!Has(total)) return false;
  const uint8_t kept = uint8_t(std::min<int>(length, max));
  out[0] = kept;
  std::memcpy(out + 1, data_ + at_ + 1, kept);
  at_ += total;
  return true;
}

void ChunkOut::I16(int16_t v) {
  if (swap_) v = Swap16(v);
  Bytes(&v, 2);
}

void ChunkOut::I32(int32_t v) {
  if (swap_) v = Swap32(v);
  Bytes(&v, 4);
}

void ChunkOut::Bytes(const void* p, int32_t n) {
  if (n <= 0) return;
  const auto* b = static_cast<const uint8_t*>(p);
  bytes.insert(bytes.end(), b, b + n);
}

void ChunkOut::Rect(const TbxRect& r) {
  I16(r.top);
  I16(r.left);
  I16(r.bottom);
  I16(r.right);
}

void ChunkOut::PString(const unsigned char* s, int max, bool padded) {
  const uint8_t length = uint8_t(std::min<int>(s[0], max));
  U8(length);
  Bytes(s + 1, length);
  if (padded && (length & 1) == 0) U8(0);
}

void IFFWriteText(ChunkOut& out, const std::vector<uint16_t>& text) {
  out.I32(int32_t(text.size()));
  if (text.empty()) return;
  for (uint16_t u : text) out.I16(int16_t(u));
  out.I16(0);
}

bool IFFReadText(ChunkIn& in, std::vector<uint16_t>* text) {
  text->clear();
  int32_t count = 0;
  if (!in.I32(&count)) return false;
  if (count <= 0) return true;
  if (count > (in.Remaining() - 2) / 2) return false;
  text->resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) in.I16(reinterpret_cast<int16_t*>(&(*text)[size_t(i)]));
  in.Skip(2);
  return true;
}

int16_t ReadChunkPayload(IFFContext* context, std::vector<uint8_t>* bytes) {
  const int32_t size = context->size - context->done;
  if (size < 0) return kIFFMalformed;
  bytes->resize(size_t(size));
  return size == 0 ? int16_t(0) : IFFReadChunkBytes(context, bytes->data(), size);
}

int16_t WritePayloadChunk(IFFContext* context, uint32_t id, const ChunkOut& out) {
  return IFFWriteChunk(context, int32_t(id), int32_t(out.bytes.size()), out.bytes.data());
}
