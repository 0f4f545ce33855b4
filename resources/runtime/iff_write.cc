// Writing IFF chunk streams: chunk headers, data, padding and size patching.
#include <cstdint>

#include "resources/runtime/iff.h"
#include "resources/runtime/iff_int.h"

using iff_int::Put32;

namespace {

bool Known(int32_t v) { return v != kIFFUnknownSize; }

// Writes at the context's position (the stream is positioned first so that
// every level writes where its own counts say).
int16_t WriteAt(IFFContext* c, int32_t at, const void* data, int32_t length) {
  if (IFFStreamSeek(c->stream, at, kIFFSeekStart) != 0) return kIFFStreamErr;
  if (IFFStreamWrite(c->stream, data, length) != 0) return kIFFStreamErr;
  return 0;
}

void ClearChunk(IFFContext* c) {
  c->id = 0;
  c->size = 0;
  c->done = 0;
  c->groupType = 0;
}

}  // namespace

int16_t IFFOpenWrite(IFFStream* stream, IFFContext* context, int32_t limit) {
  *context = IFFContext{};
  context->stream = stream;
  context->limit = limit;
  if (Known(limit) && (limit & 1)) return kIFFOrderErr;
  if (IFFStreamSeek(stream, 0, kIFFSeekStart) != 0) return kIFFStreamErr;
  return 0;
}

int16_t IFFPushChunk(IFFContext* context, int32_t id, int32_t size) {
  if (context->id != 0 || id <= 0) return kIFFOrderErr;
  if (!context->parent && (!iff_int::IsTopGroup(id) || context->position != 0)) return kIFFOrderErr;
  if (Known(size) && size < 0) return kIFFOrderErr;
  if (Known(context->limit)) {
    int64_t need = int64_t(context->position) + 8 + (Known(size) ? size : 0);
    if (need > context->limit) return kIFFOrderErr;
  }
  uint8_t header[8];
  Put32(header, id);
  Put32(header + 4, size);
  if (int16_t err = WriteAt(context, context->position, header, 8)) return err;
  context->id = id;
  context->size = size;
  context->done = 0;
  context->groupType = 0;
  context->position += 8;
  return 0;
}

int16_t IFFWriteBytes(IFFContext* context, const void* buffer, int32_t length) {
  if (context->id == 0 || length < 0) return kIFFOrderErr;
  if (Known(context->limit) && int64_t(context->position) + length > context->limit)
    return kIFFOrderErr;
  if (Known(context->size) && int64_t(context->done) + length > context->size) return kIFFOrderErr;
  if (int64_t(context->done) + length > kIFFMaxStreamBytes) return kIFFOrderErr;
  if (length == 0) return 0;
  if (int16_t err = WriteAt(context, context->position, buffer, length)) return err;
  context->position += length;
  context->done += length;
  return 0;
}

int16_t IFFPopChunk(IFFContext* context) {
  if (context->id == 0) return kIFFOrderErr;
  if (!Known(context->size)) {
    // The size field sits 4 bytes before the data; patch it, then return to the end.
    uint8_t field[4];
    Put32(field, context->done);
    if (int16_t err = WriteAt(context, context->position - context->done - 4, field, 4)) return err;
    if (IFFStreamSeek(context->stream, context->position, kIFFSeekStart) != 0) return kIFFStreamErr;
  } else if (context->done != context->size) {
    return kIFFOrderErr;
  }
  if (context->done & 1) {
    const uint8_t pad = 0;
    if (int16_t err = WriteAt(context, context->position, &pad, 1)) return err;
    context->position += 1;
  }
  ClearChunk(context);
  return 0;
}

int16_t IFFWriteChunk(IFFContext* context, int32_t id, int32_t size, const void* data) {
  if (!Known(size)) return kIFFOrderErr;
  if (int16_t err = IFFPushChunk(context, id, size)) return err;
  if (int16_t err = IFFWriteBytes(context, data, size)) return err;
  return IFFPopChunk(context);
}

int16_t IFFPushGroup(IFFContext* context, int32_t id, int32_t size, int32_t groupType,
                     IFFContext* child) {
  if (int16_t err = IFFPushChunk(context, id, size)) return err;
  uint8_t type[4];
  Put32(type, groupType);
  if (int16_t err = IFFWriteBytes(context, type, 4)) return err;
  context->groupType = groupType;
  return IFFEnterGroupWrite(context, child);
}

int16_t IFFEnterGroupWrite(IFFContext* parent, IFFContext* child) {
  if (parent->id == 0) return kIFFOrderErr;
  *child = IFFContext{};
  child->parent = parent;
  child->handlers = parent->handlers;
  child->stream = parent->stream;
  child->position = parent->position;
  child->swap = parent->swap;
  child->limit = parent->limit;
  if (Known(parent->size)) child->limit = parent->position + (parent->size - parent->done);
  return 0;
}

int16_t IFFPopGroup(IFFContext* child) {
  if (child->id != 0 || !child->parent) return kIFFOrderErr;
  IFFContext* parent = child->parent;
  parent->done += child->position - parent->position;
  parent->position = child->position;
  return IFFPopChunk(parent);
}
