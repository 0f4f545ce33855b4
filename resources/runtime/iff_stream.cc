// The memory stream under the IFF chunk calls.
#include <cstring>
#include <new>

#include "platform/tbx_memory.h"
#include "resources/runtime/iff.h"

int16_t IFFFirstError = 0;

namespace {

constexpr int32_t kGrowthSlack = 4000;  // spare capacity per resize

bool Alive(const IFFStream* s) { return s && s->tag == kIFFStreamTag; }

void NoteError(int16_t code) {
  if (code != 0 && IFFFirstError == 0) IFFFirstError = code;
}

}  // namespace

IFFStream* IFFNewHandleStream(TbxHandle handle, int32_t offset) {
  IFFFirstError = 0;
  int32_t size = TbxHandleGetSize(handle);
  if (size < 0 || offset < 0 || offset > size) return nullptr;
  void* block = TbxPtrNew(int32_t(sizeof(IFFStream)));
  if (!block) {
    NoteError(TbxMemoryError());
    return nullptr;
  }
  auto* s = new (block) IFFStream{};
  s->handle = handle;
  s->start = offset;
  s->end = size - offset;
  s->capacity = s->end;
  s->tag = kIFFStreamTag;
  return s;
}

int16_t IFFDisposeStream(IFFStream* stream) {
  if (!Alive(stream)) return kParamErr;
  int16_t code = 0;
  int32_t want = stream->start + stream->end;
  if (TbxHandleGetSize(stream->handle) != want) {
    TbxHandleSetSize(stream->handle, want);
    code = TbxMemoryError();
    NoteError(code);
  }
  stream->tag = 0;
  TbxPtrDispose(stream);
  return code;
}

int32_t IFFStreamRead(IFFStream* stream, void* buffer, int32_t count) {
  if (!Alive(stream)) return kParamErr;
  if (count <= 0) return 0;
  int32_t n = stream->end - stream->position;
  if (n > count) n = count;
  // The handle may have been shrunk under the stream: never read past it.
  int32_t have = TbxHandleGetSize(stream->handle) - stream->start - stream->position;
  if (n > have) n = have;
  if (n <= 0) return 0;
  const auto* data = static_cast<const uint8_t*>(TbxHandleDeref(stream->handle));
  std::memcpy(buffer, data + stream->start + stream->position, size_t(n));
  stream->position += n;
  return n;
}

int16_t IFFStreamWrite(IFFStream* stream, const void* buffer, int32_t count) {
  if (!Alive(stream)) return kParamErr;
  if (count <= 0) return 0;
  int64_t newPos = int64_t(stream->position) + count;
  if (stream->start + newPos > kIFFMaxStreamBytes) {
    NoteError(kMemFullErr);
    return kMemFullErr;
  }
  if (newPos > stream->capacity || TbxHandleGetSize(stream->handle) < stream->start + newPos) {
    // start + newPos + slack <= kIFFMaxStreamBytes + 4000 fits 32 bits.
    TbxHandleSetSize(stream->handle, int32_t(stream->start + newPos + kGrowthSlack));
    int16_t code = TbxMemoryError();
    if (code != 0) {
      NoteError(code);
      return code;
    }
    stream->capacity = int32_t(newPos + kGrowthSlack);
  }
  auto* data = static_cast<uint8_t*>(TbxHandleDeref(stream->handle));
  std::memcpy(data + stream->start + stream->position, buffer, size_t(count));
  stream->position = int32_t(newPos);
  if (stream->end < stream->position) stream->end = stream->position;
  return 0;
}

int16_t IFFStreamSeek(IFFStream* stream, int32_t offset, int16_t mode) {
  if (!Alive(stream)) return kParamErr;
  int64_t target;
  switch (mode) {
    case kIFFSeekStart: target = offset; break;
    case kIFFSeekEnd: target = int64_t(stream->end) + offset; break;
    case kIFFSeekCurrent: target = int64_t(stream->position) + offset; break;
    default: return kParamErr;
  }
  int16_t code = 0;
  if (target > stream->end) {
    target = stream->end;
    code = kEofErr;
  } else if (target < 0) {
    target = 0;
    code = kPosErr;
  }
  stream->position = int32_t(target);
  NoteError(code);
  return code;
}
