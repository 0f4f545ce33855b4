#include "forms/layout/layout_list_io.h"

#include <cstring>

#include "forms/layout/entry_info.h"
#include "forms/layout/layout_editable.h"
#include "forms/layout/layout_editor.h"
#include "forms/layout/layout_methods.h"
#include "platform/tbx_memory.h"

namespace {

constexpr uint32_t kMembersGroup = TbxFourCC("OBJG");
constexpr uint32_t kGridObjectChunk = TbxFourCC("GDTL");

LayoutGridHooks gGridHooks;

void AppendToGroup(void* owner, LayoutObject* object) {
  static_cast<LayoutObject*>(owner)->AppendSubObject(object);
}

// A default-style block whose type was stored byte-reversed is put right.
void FixDefaultStyle(uint8_t* data, int32_t size) {
  if (size < 6 || std::memcmp(data, "#RTS", 4) != 0) return;
  std::memcpy(data, "STR#", 4);
  std::swap(data[4], data[5]);
}

int16_t TakeDefaultStyle(IFFContext* level, LayoutObject* last) {
  std::vector<uint8_t> bytes;
  if (int16_t err = ReadChunkPayload(level, &bytes)) return err;
  if (!last || !last->IsVariable()) return 0;
  auto* v = static_cast<VarObject*>(last);
  const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
  if (!h) return kLayoutNoMemory;
  if (!bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
  FixDefaultStyle(static_cast<uint8_t*>(TbxHandleDeref(h)), int32_t(bytes.size()));
  if (v->defaultStyle) TbxHandleDispose(v->defaultStyle);
  v->defaultStyle = h;
  return 0;
}

int16_t ReadMembers(LayoutReadState& state, IFFContext* level, int depth, LayoutObject* group) {
  if (depth + 1 > kLayoutMaxDepth) return kLayoutTooDeep;
  IFFContext members;
  if (int16_t err = IFFEnterGroup(level, &members)) return err;
  const int16_t err = ReadLayoutLevel(state, &members, depth + 1, AppendToGroup, group);
  IFFLeaveGroup(&members);
  return err;
}

}  // namespace

LayoutObject* NewLayoutObjectForChunk(uint32_t id, LayoutEditor* owner) {
  switch (id) {
    case TbxFourCC("RECT"): return new RectObject(owner);
    case TbxFourCC("RRCT"): return new RoundRectObject(owner);
    case TbxFourCC("LINE"): return new LineObject(owner);
    case TbxFourCC("OVAL"): return new OvalObject(owner);
    case TbxFourCC("GRID"): return new MatrixObject(owner);
    case TbxFourCC("TEXT"): return new TextObject(owner);
    case TbxFourCC("GRPB"): return new GroupBoxObj(owner);
    case TbxFourCC("PICT"): return new ImageObject(owner);
    case TbxFourCC("SPIC"): return new LibraryImageObject(owner);
    case TbxFourCC("GRUP"): return new GroupObject(owner);
    case TbxFourCC("MULT"): return new SubFormObject(owner);
    case TbxFourCC("FILD"): return new FieldObject(owner);
    case kGridObjectChunk: return gGridHooks.make ? gGridHooks.make(owner) : nullptr;
    case TbxFourCC("VAR "): {
      // A variable read from a chunk takes its name from the chunk.
      auto* v = new VarObject();
      v->owner = owner;
      v->backColor = 0x00FFFFFF;
      return v;
    }
    default: return nullptr;
  }
}

void SetLayoutGridHooks(const LayoutGridHooks& hooks) { gGridHooks = hooks; }
const LayoutGridHooks& GetLayoutGridHooks() { return gGridHooks; }

int16_t ReadObjectChunk(LayoutReadState& state, IFFContext* context, LayoutObject* object) {
  std::vector<uint8_t> bytes;
  if (int16_t err = ReadChunkPayload(context, &bytes)) return err;
  ChunkIn in(bytes.data(), int32_t(bytes.size()), context->swap);
  state.level = context;
  const int16_t read = object->ReadChunk(state, in);
  state.level = nullptr;
  if (read != 0) return read;
  object->AfterRead(state.version);
  return 0;
}

int16_t ReadLayoutLevel(LayoutReadState& state, IFFContext* level, int depth, LayoutAppend append,
                        void* owner) {
  LayoutObject* last = nullptr;
  // The object a following 'CCQz' belongs to: the last object, or the
  // list box column a 'GCOL' named (none when it named nothing).
  LayoutObject* methodOwner = nullptr;
  for (;;) {
    const int32_t id = IFFNextChunk(level);
    if (id == kIFFEnd) return 0;
    if (id < 0) return int16_t(id);
    std::vector<uint8_t> bytes;
    auto payload = [&]() -> ChunkIn {
      ReadChunkPayload(level, &bytes);
      return ChunkIn(bytes.data(), int32_t(bytes.size()), level->swap);
    };
    const uint32_t uid = uint32_t(id);
    if (uid == TbxFourCC("FONT")) {
      ChunkIn in = payload();
      ReadFontChunk(in, &state.font);
    } else if (uid == TbxFourCC("DRAW")) {
      ChunkIn in = payload();
      ReadDrawChunk(in, &state.draw);
    } else if (uid == TbxFourCC("SATT")) {
      ChunkIn in = payload();
      TbxHandle info;
      if (int16_t err = ReadEntryInfo(in, &info)) return err;
      if (state.pendingEntryInfo) TbxHandleDispose(state.pendingEntryInfo);
      state.pendingEntryInfo = info;
    } else if (uid == TbxFourCC("Thm#")) {
      ChunkIn in = payload();
      if (last)
        if (int16_t err = ReadThemes(in, last)) return err;
    } else if (uid == TbxFourCC("DfSt")) {
      if (int16_t err = TakeDefaultStyle(level, last)) return err;
    } else if (uid == TbxFourCC("CCQz")) {
      payload();
      if (methodOwner && methodOwner->IsEditable() && state.editor)
        StoreLayoutMethod(*state.editor, bytes, static_cast<EditableObject*>(methodOwner));
    } else if (uid == TbxFourCC("GCOL") || uid == TbxFourCC("GHDR")) {
      ChunkIn in = payload();
      methodOwner = last && last->IsGrid() && gGridHooks.find_sub_object
                        ? gGridHooks.find_sub_object(last, in, uid)
                        : nullptr;
    } else if (id == kIFFForm) {
      if (uint32_t(level->groupType) == kMembersGroup && last && last->IsGroup()) {
        if (int16_t err = ReadMembers(state, level, depth, last)) return err;
      }
    } else if (LayoutObject* object = NewLayoutObjectForChunk(uid, state.editor)) {
      if (int16_t err = ReadObjectChunk(state, level, object)) {
        delete object;
        return err;
      }
      append(owner, object);
      last = object;
      methodOwner = object;
    }
  }
}

int16_t WriteLayoutList(LayoutWriter& writer, LayoutObject* first, bool) {
  for (LayoutObject* o = first; o; o = o->next) {
    int16_t err = o->WriteChunk(writer);
    if (err) return err;
    if ((err = WriteThemes(writer, *o)) != 0) return err;
    if (writer.include_methods && o->IsEditable()) {
      if ((err = WriteLayoutMethod(writer, *static_cast<EditableObject*>(o))) != 0) return err;
    }
    if (writer.include_methods && o->IsGrid() && gGridHooks.write_column_methods) {
      if ((err = gGridHooks.write_column_methods(o, writer)) != 0) return err;
    }
  }
  return 0;
}
