#include "forms/layout/form_layout.h"

#include <algorithm>
#include <cstring>

#include "forms/layout/flat_layout.h"
#include "forms/layout/layout_io.h"
#include "forms/layout/layout_list_io.h"
#include "language/forms/flat_form_reader.h"
#include "language/forms/form_fonts.h"
#include "language/forms/object_records.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

constexpr uint32_t kLayoutGroup = TbxFourCC("LAYO");
constexpr uint32_t kPageGroup = TbxFourCC("OBJS");
constexpr uint32_t kVersionChunk = TbxFourCC("Vers");
constexpr uint32_t kFlagsChunk = TbxFourCC("FLAG");
constexpr uint32_t kInheritedChunk = TbxFourCC("KhPr");
constexpr uint32_t kPageNamesChunk = TbxFourCC("Nam#");
constexpr uint32_t kPageCountChunk = TbxFourCC("PAG#");
constexpr uint32_t kPageChunk = TbxFourCC("PAGE");
constexpr uint32_t kFontsChunk = TbxFourCC("FON#");
constexpr uint32_t kLayersChunk = TbxFourCC("Layr");
// Pages a form may have: the form record holds 8 bytes per page in 16-bit
// offsets, so this keeps it far below what a record can address.
constexpr int16_t kMaxPages = 1000;

struct PageAppend {
  LayoutEditor* editor;
  int16_t page;
};

void AppendToPage(void* owner, LayoutObject* object) {
  auto* p = static_cast<PageAppend*>(owner);
  p->editor->AppendToPage(p->page, object);
}

void ReadFlags(ChunkIn& in, LayoutFormSettings* s) {
  uint8_t pad = 0;
  in.U8(&s->formOption) && in.U8(&s->sizeOption) && in.I16(&s->widthRule) &&
      in.I16(&s->heightRule) && in.U8(&s->widthFixed) && in.U8(&s->heightFixed) &&
      in.I16(&s->minWidth) && in.I16(&s->minHeight) && in.I16(&s->maxWidth) &&
      in.I16(&s->maxHeight) && in.U32(&s->eventMask[0]) && in.U32(&s->eventMask[1]) &&
      in.U8(&s->noMirroring) && in.U8(&pad) && in.PString(s->cornerObject, 31, true);
}

void WriteFlags(ChunkOut& out, const LayoutFormSettings& s) {
  out.U8(s.formOption);
  out.U8(s.sizeOption);
  out.I16(s.widthRule);
  out.I16(s.heightRule);
  out.U8(s.widthFixed);
  out.U8(s.heightFixed);
  out.I16(s.minWidth);
  out.I16(s.minHeight);
  out.I16(s.maxWidth);
  out.I16(s.maxHeight);
  out.I32(int32_t(s.eventMask[0]));
  out.I32(int32_t(s.eventMask[1]));
  out.U8(s.noMirroring);
  out.U8(0);
  out.PString(s.cornerObject, 31, true);
}

int16_t ReadFonts(ChunkIn& in, LayoutEditor& editor) {
  int16_t count = 0;
  if (!in.I16(&count) || count < 0) return kLayoutDamaged;
  editor.fontTable.clear();
  for (int16_t i = 0; i < count; ++i) {
    LayoutFontEntry e;
    // Each entry is padded to an even length: the number takes 2, so the
    // string is padded as a padded string.
    if (!in.I16(&e.number) || !in.PString(e.name, 31, true)) return kLayoutDamaged;
    editor.fontTable.push_back(e);
  }
  return 0;
}

void WriteFonts(ChunkOut& out, const std::vector<LayoutFontEntry>& fonts) {
  out.I16(int16_t(fonts.size()));
  for (const LayoutFontEntry& e : fonts) {
    out.I16(e.number);
    out.PString(e.name, 31, true);
  }
}

// The layer table; a reader keeps what it read up to the first damage.
void ReadLayers(ChunkIn& in, LayoutEditor& editor) {
  int16_t count = 0;
  uint8_t current = 0;
  if (!in.I16(&count) || !in.U8(&current)) return;
  editor.currentLayer = current > 9 ? 0 : current;
  for (int i = 0; i < 10 && i < count; ++i) {
    LayoutLayer& l = editor.layers[i];
    if (!in.U8(&l.flag2) || !in.U8(&l.flag1) || !in.PString(l.name, 31)) return;
  }
}

void WriteLayers(ChunkOut& out, const LayoutEditor& editor) {
  out.I16(10);
  out.U8(editor.currentLayer);
  for (const LayoutLayer& l : editor.layers) {
    out.U8(l.flag2);
    out.U8(l.flag1);
    out.PString(l.name, 31);
  }
}

int16_t ReadPageObjects(LayoutEditor& editor, LayoutReadState& state, IFFContext* level,
                        int16_t page) {
  if (page < 0 || page > kMaxPages) return kLayoutDamaged;
  if (page > editor.PageCount()) editor.SetPageCount(page);
  IFFContext objects;
  if (int16_t err = IFFEnterGroup(level, &objects)) return err;
  PageAppend target{&editor, page};
  const int16_t err = ReadLayoutLevel(state, &objects, 0, AppendToPage, &target);
  IFFLeaveGroup(&objects);
  return err;
}

// Turns the chunk headers of a stream written in this machine's order
// around (the payloads were written reversed already).
void ReverseHeaders(uint8_t* data, int32_t size) {
  int32_t at = 0;
  while (size - at >= 8) {
    int32_t id, length;
    std::memcpy(&id, data + at, 4);
    std::memcpy(&length, data + at + 4, 4);
    const int32_t swappedId = Swap32(id), swappedLength = Swap32(length);
    std::memcpy(data + at, &swappedId, 4);
    std::memcpy(data + at + 4, &swappedLength, 4);
    if (length < 0 || length > size - at - 8) return;
    if ((id == kIFFForm || id == kIFFList || id == kIFFCat || id == kIFFProp) && length >= 4) {
      int32_t type;
      std::memcpy(&type, data + at + 8, 4);
      type = Swap32(type);
      std::memcpy(data + at + 8, &type, 4);
      ReverseHeaders(data + at + 12, length - 4);
    }
    at += 8 + length + (length & 1);
  }
}

int16_t WriteLayoutBody(LayoutEditor& editor, LayoutWriter& writer) {
  ChunkOut vers(writer.swap());
  vers.I16(editor.version);
  if (int16_t err = writer.Chunk(kVersionChunk, vers)) return err;
  ChunkOut flags(writer.swap());
  WriteFlags(flags, editor.settings);
  if (int16_t err = writer.Chunk(kFlagsChunk, flags)) return err;
  const LayoutFormSettings& s = editor.settings;
  if (s.inheritedTable != 0 || s.inheritedName[0] != 0) {
    ChunkOut inh(writer.swap());
    inh.I16(s.inheritedTable);
    inh.PString(s.inheritedName, 31, true);
    if (int16_t err = writer.Chunk(kInheritedChunk, inh)) return err;
  }
  const bool named = std::any_of(editor.pageNames.begin(), editor.pageNames.end(),
                                 [](const auto& n) { return !n.empty() && n[0] != 0; });
  if (named) {
    ChunkOut names(writer.swap());
    names.I16(int16_t(editor.pageNames.size()));
    for (const auto& n : editor.pageNames) {
      unsigned char p[32] = {0};
      if (!n.empty()) std::memcpy(p, n.data(), std::min<size_t>(n.size(), 32));
      names.PString(p, 31, true);
    }
    if (int16_t err = writer.Chunk(kPageNamesChunk, names)) return err;
  }
  ChunkOut pages(writer.swap());
  pages.I16(editor.PageCount());
  if (int16_t err = writer.Chunk(kPageCountChunk, pages)) return err;
  std::vector<LayoutFontEntry> fonts;
  for (int16_t f : editor.CollectFonts()) {
    LayoutFontEntry e;
    e.number = f;
    const std::string name = TbxFontGetName(f);
    e.name[0] = uint8_t(std::min<size_t>(name.size(), 31));
    std::memcpy(e.name + 1, name.data(), e.name[0]);
    fonts.push_back(e);
  }
  ChunkOut fontChunk(writer.swap());
  WriteFonts(fontChunk, fonts);
  if (int16_t err = writer.Chunk(kFontsChunk, fontChunk)) return err;
  ChunkOut layers(writer.swap());
  WriteLayers(layers, editor);
  if (int16_t err = writer.Chunk(kLayersChunk, layers)) return err;
  IFFContext* level = writer.context();
  for (int16_t page = 0; page <= editor.PageCount(); ++page) {
    ChunkOut number(writer.swap());
    number.I16(page);
    if (int16_t err = writer.Chunk(kPageChunk, number)) return err;
    IFFContext objects;
    if (int16_t err = IFFPushGroup(level, kIFFForm, kIFFUnknownSize, int32_t(kPageGroup), &objects))
      return err;
    writer.set_context(&objects);
    const int16_t err = WriteLayoutList(writer, editor.PageFirst(page), false);
    writer.set_context(level);
    if (err) return err;
    if (int16_t e = IFFPopGroup(&objects)) return e;
  }
  return 0;
}

}  // namespace

int16_t ReadLayoutChunk(LayoutEditor& editor, LayoutReadState& state, IFFContext* level, int32_t id,
                        int16_t* currentPage) {
  const uint32_t uid = uint32_t(id);
  if (id == kIFFForm) {
    if (uint32_t(level->groupType) != kPageGroup) return 0;
    return ReadPageObjects(editor, state, level, *currentPage);
  }
  std::vector<uint8_t> bytes;
  if (int16_t err = ReadChunkPayload(level, &bytes)) return err;
  ChunkIn in(bytes.data(), int32_t(bytes.size()), level->swap);
  switch (uid) {
    case kVersionChunk:
      if (in.I16(&state.version)) editor.version = state.version;
      return 0;
    case kFlagsChunk: ReadFlags(in, &editor.settings); return 0;
    case kInheritedChunk:
      in.I16(&editor.settings.inheritedTable) &&
          in.PString(editor.settings.inheritedName, 31, true);
      return 0;
    case kPageNamesChunk: {
      int16_t count = 0;
      if (!in.I16(&count) || count < 0 || count > kMaxPages) return kLayoutDamaged;
      editor.pageNames.clear();
      for (int16_t i = 0; i < count; ++i) {
        unsigned char n[32];
        if (!in.PString(n, 31, true)) return kLayoutDamaged;
        editor.pageNames.emplace_back(n, n + n[0] + 1);
      }
      return 0;
    }
    case kPageCountChunk: {
      int16_t n = 0;
      if (!in.I16(&n) || n < 0 || n > kMaxPages) return kLayoutDamaged;
      editor.SetPageCount(std::max(n, editor.PageCount()));
      return 0;
    }
    case kPageChunk:
      if (!in.I16(currentPage) || *currentPage < 0 || *currentPage > kMaxPages)
        return kLayoutDamaged;
      return 0;
    case kFontsChunk: return ReadFonts(in, editor);
    case kLayersChunk: ReadLayers(in, editor); return 0;
    default: return 0;
  }
}

int16_t ReadFormLayout(LayoutEditor& editor, const uint8_t* data, int32_t size) {
  editor.Clear();
  if (size < 12) return kIFFNotIFF;
  const TbxHandle h = TbxHandleNew(size);
  if (!h) return kLayoutNoMemory;
  std::memcpy(TbxHandleDeref(h), data, size_t(size));
  IFFStream* stream = IFFNewHandleStream(h, 0);
  int16_t result = kLayoutNoMemory;
  if (stream) {
    IFFContext top;
    result = IFFOpenRead(stream, &top, nullptr);
    if (result == 0) {
      const int32_t id = IFFNextChunk(&top);
      if (id != kIFFForm || uint32_t(top.groupType) != kLayoutGroup) {
        result = id < 0 ? int16_t(id) : int16_t(kIFFNotIFF);
      } else {
        IFFContext level;
        result = IFFEnterGroup(&top, &level);
        LayoutReadState state;
        state.editor = &editor;
        state.formTable = editor.formTable;
        state.tableCount = editor.tableCount;
        int16_t page = 1;
        while (result == 0) {
          const int32_t chunk = IFFNextChunk(&level);
          if (chunk == kIFFEnd) break;
          result =
              chunk < 0 ? int16_t(chunk) : ReadLayoutChunk(editor, state, &level, chunk, &page);
        }
      }
    }
    IFFDisposeStream(stream);
  }
  TbxHandleDispose(h);
  return result;
}

int16_t WriteFormLayout(LayoutEditor& editor, TbxHandle* out, bool includeMethods, bool foreign) {
  *out = TbxHandle{};
  const TbxHandle h = TbxHandleNew(0);
  if (!h) return kLayoutNoMemory;
  IFFStream* stream = IFFNewHandleStream(h, 0);
  if (!stream) {
    TbxHandleDispose(h);
    return kLayoutNoMemory;
  }
  IFFContext top, level;
  int16_t err = IFFOpenWrite(stream, &top, kIFFUnknownSize);
  if (err == 0) err = IFFPushGroup(&top, kIFFForm, kIFFUnknownSize, int32_t(kLayoutGroup), &level);
  if (err == 0) {
    LayoutWriter writer(&level, foreign, &editor);
    writer.include_methods = includeMethods;
    writer.formTable = editor.formTable;
    err = WriteLayoutBody(editor, writer);
  }
  if (err == 0) err = IFFPopGroup(&level);
  const int16_t closed = IFFDisposeStream(stream);
  if (err == 0) err = closed;
  if (err != 0) {
    TbxHandleDispose(h);
    return err;
  }
  if (foreign) {
    TbxHandleLock(h);
    ReverseHeaders(static_cast<uint8_t*>(TbxHandleDeref(h)), TbxHandleGetSize(h));
    TbxHandleUnlock(h);
  }
  *out = h;
  return 0;
}

OSErr LayoutEditorGetFormResource(LayoutEditor& editor, TbxHandle* out) {
  if (const int16_t err = WriteFormLayout(editor, out, false, false)) return err;
  if (editor.structure_ref() == 0) return 0;
  // The editor's structure file keeps the form too, written at its update.
  const TbxHandle copy = TbxHandleDuplicate(*out);
  if (!copy) return kMemFullErr;
  const int16_t before = PseudoCurResFile();
  PseudoSetCurResFile(editor.structure_ref());
  const OSErr err = PseudoAddResource(copy, kFormLayoutType, editor.form_number());
  if (before != 0) PseudoSetCurResFile(before);
  if (err != 0) TbxHandleDispose(copy);
  return err;
}

bool LoadLayoutFromFormResource(int16_t structureRef, int16_t formNumber, LayoutEditor& editor) {
  const int16_t before = PseudoCurResFile();
  PseudoSetCurResFile(structureRef);
  const TbxHandle h = PseudoGetResource(kFormLayoutType, formNumber, true);
  if (before != 0) PseudoSetCurResFile(before);
  if (!h) return false;
  const uint8_t state = TbxHandleGetState(h);
  TbxHandleLock(h);
  const auto* data = static_cast<const uint8_t*>(TbxHandleDeref(h));
  const int32_t size = TbxHandleGetSize(h);
  bool ok;
  if (size >= 4 && (std::memcmp(data, "FORM", 4) == 0 || std::memcmp(data, "MROF", 4) == 0)) {
    ok = ReadFormLayout(editor, data, size) == 0;
  } else {
    ok = ReadFlatLayout(editor, data, size, false) == 0;
  }
  TbxHandleSetState(h, state);
  return ok;
}

bool LayoutEditor::LoadForm() {
  return LoadLayoutFromFormResource(structureRef_, formNumber_, *this);
}
