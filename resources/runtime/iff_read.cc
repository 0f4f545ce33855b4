// Reading IFF chunk streams: headers, chunk data and group levels.
//
// Each context positions the stream itself before it reads, so a level reads
// where its own counts say even when a handler left a deeper level unfinished.
#include <cstdint>
#include <cstring>

#include "resources/runtime/byte_order.h"
#include "resources/runtime/iff.h"
#include "resources/runtime/iff_int.h"

using iff_int::Get32;
using iff_int::Reverse32;

namespace {

// Reads length bytes at the context's position, not counted in the chunk.
int16_t ReadRaw(IFFContext* c, void* buffer, int32_t length) {
  if (IFFStreamSeek(c->stream, c->position, kIFFSeekStart) != 0) return kIFFStreamErr;
  int32_t got = IFFStreamRead(c->stream, buffer, length);
  if (got < 0) return kIFFStreamErr;
  if (got < length) {
    c->position += got;
    return kIFFMalformed;
  }
  c->position += got;
  return 0;
}

int32_t Fail(IFFContext* c, int32_t status) {
  c->id = status;
  return status;
}

}  // namespace

int16_t IFFOpenRead(IFFStream* stream, IFFContext* context, const IFFHandlers* handlers) {
  *context = IFFContext{};
  context->stream = stream;
  context->handlers = handlers;
  if (!stream || stream->tag != kIFFStreamTag) return kIFFStreamErr;
  context->limit = stream->end;
  if (stream->end < 8) return kIFFNotIFF;
  if (IFFStreamSeek(stream, 0, kIFFSeekStart) != 0) return kIFFStreamErr;
  return 0;
}

int32_t IFFNextChunk(IFFContext* c) {
  // 1. Skip the rest of the current chunk and its pad byte, never past the level.
  if (c->size > 0) {
    int64_t rest = int64_t(c->size) + (c->size & 1) - c->done;
    int64_t room = int64_t(c->limit) - c->position;
    if (rest > room) rest = room;
    if (rest > 0) c->position += int32_t(rest);
  }
  c->done = 0;
  c->groupType = 0;
  c->size = 0;
  c->id = kIFFMalformed;
  if (c->position == c->limit) return Fail(c, kIFFEnd);
  if (int64_t(c->limit) - c->position < 8) return Fail(c, kIFFMalformed);

  uint8_t header[8];
  if (int16_t err = ReadRaw(c, header, 8)) return Fail(c, err);
  int32_t id = Get32(header);
  int32_t size = Get32(header + 4);
  if (!c->parent) {
    // The top level decides the byte order of the whole stream.
    if (iff_int::IsTopGroup(id)) {
      c->swap = false;
    } else if (iff_int::IsTopGroup(Reverse32(id))) {
      c->swap = true;
    } else {
      return Fail(c, kIFFNotIFF);
    }
  }
  if (c->swap) {
    id = Reverse32(id);
    size = Reverse32(size);
  }
  if (id <= 0) return Fail(c, kIFFMalformed);
  int32_t remains = c->limit - c->position;
  if (size < 0 || size > remains) {
    c->size = remains;
    return Fail(c, kIFFMalformed);
  }
  c->id = id;
  c->size = size;
  if (iff_int::IsGroup(id)) {
    uint8_t type[4];
    if (int16_t err = IFFReadChunkBytes(c, type, 4)) return Fail(c, err);
    int32_t t = Get32(type);
    c->groupType = c->swap ? Reverse32(t) : t;
  }
  return id;
}

int16_t IFFReadChunkBytes(IFFContext* context, void* buffer, int32_t length) {
  if (length < 0) return kIFFOrderErr;
  if (int64_t(context->size) - context->done < length) return kIFFPastChunk;
  if (length == 0) return 0;
  int32_t before = context->position;
  int16_t err = ReadRaw(context, buffer, length);
  context->done += context->position - before;
  return err;
}

int16_t IFFReadChunkSwap16(IFFContext* context, void* buffer, int32_t length) {
  int16_t err = IFFReadChunkBytes(context, buffer, length);
  if (err == 0 && context->swap) Swap16Array(buffer, length / 2);
  return err;
}

int16_t IFFReadChunkSwap32(IFFContext* context, void* buffer, int32_t length) {
  int16_t err = IFFReadChunkBytes(context, buffer, length);
  if (err == 0 && context->swap) Swap32Array(buffer, length / 4);
  return err;
}

int16_t IFFReadPString(IFFContext* context, TbxPString out) {
  out[0] = 0;
  if (context->done >= context->size) return kIFFPastChunk;
  uint8_t length = 0;
  if (int16_t err = IFFReadChunkBytes(context, &length, 1)) return err;
  if (int16_t err = IFFReadChunkBytes(context, out + 1, length)) return err;
  if ((length & 1) == 0) {
    uint8_t pad;
    if (int16_t err = IFFReadChunkBytes(context, &pad, 1)) return err;
  }
  out[0] = length;
  return 0;
}

int16_t IFFSkipBytes(IFFContext* context, int32_t count) {
  if (count <= 0) return 0;
  int32_t rest = context->size - context->done;
  if (count > rest) count = rest > 0 ? rest : 0;
  if (IFFStreamSeek(context->stream, context->position + count, kIFFSeekStart) != 0)
    return kIFFStreamErr;
  context->position += count;
  context->done += count;
  return 0;
}

int16_t IFFEnterGroup(IFFContext* parent, IFFContext* child) {
  *child = IFFContext{};
  child->parent = parent;
  child->handlers = parent->handlers;
  child->stream = parent->stream;
  child->position = parent->position;
  child->swap = parent->swap;
  int64_t limit = int64_t(parent->position) + parent->size - parent->done;
  if (limit > parent->limit || limit < parent->position || (limit & 1)) return kIFFMalformed;
  child->limit = int32_t(limit);
  return 0;
}

int16_t IFFLeaveGroup(IFFContext* child) {
  IFFContext* parent = child->parent;
  if (!parent) return kIFFOrderErr;
  parent->done += child->position - parent->position;
  parent->position = child->position;
  return 0;
}

namespace {

IFFHandler HandlerFor(const IFFHandlers* table, int32_t id) {
  if (!table) return nullptr;
  if (id == kIFFList) return table->list;
  if (id == kIFFProp) return table->prop;
  if (id == kIFFForm) return table->form;
  if (id == kIFFCat) return table->cat;
  return nullptr;
}

int32_t Dispatch(IFFContext* c, int32_t id) {
  IFFHandler h = HandlerFor(c->handlers, id);
  return h ? h(c) : 0;
}

}  // namespace

int32_t IFFParse(IFFStream* stream, const IFFHandlers* handlers) {
  IFFContext top;
  if (int16_t err = IFFOpenRead(stream, &top, handlers)) return err;
  int32_t id = IFFNextChunk(&top);
  if (id < 0) return id;
  int32_t result = Dispatch(&top, id);
  return result <= 0 ? result : kIFFNotIFF;
}

int32_t IFFReadGroupContents(IFFContext* context, const IFFHandlers* listHandlers) {
  bool isList = context->id == kIFFList;
  IFFContext child;
  if (int16_t err = IFFEnterGroup(context, &child)) return err;
  if (isList && listHandlers) child.handlers = listHandlers;
  bool propAllowed = isList;
  int32_t result = 0;
  for (;;) {
    int32_t id = IFFNextChunk(&child);
    if (id < 0) {
      result = id == kIFFEnd ? 0 : id;
      break;
    }
    if (id == kIFFProp) {
      if (!propAllowed) {
        result = kIFFMalformed;
        break;
      }
    } else if (iff_int::IsTopGroup(id)) {
      propAllowed = false;
    } else {
      result = kIFFMalformed;
      break;
    }
    result = Dispatch(&child, id);
    if (result != 0) break;
  }
  IFFLeaveGroup(&child);
  return result;
}

int32_t IFFNextGroupChunk(IFFContext* context) {
  int32_t id = IFFNextChunk(context);
  if (id < 0) return id;
  if (id == kIFFProp) return kIFFMalformed;
  if (iff_int::IsTopGroup(id)) return Dispatch(context, id);
  return id;
}
