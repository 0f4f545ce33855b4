// Layout data to a runtime form record: each page's objects made into
// object records and chained in page order, a group's record followed by
// its members; the form-level settings go into the page set's fields.
#include <cstring>

#include "forms/layout/form_layout.h"
#include "forms/layout/layout_engine_fields.h"
#include "forms/layout/layout_io.h"
#include "forms/layout/layout_records.h"
#include "forms/records/form_records.h"
#include "language/dialogs/runtime_mode.h"
#include "language/forms/flat_form_reader.h"
#include "language/forms/form_fonts.h"
#include "language/forms/object_records.h"
#include "platform/tbx_memory.h"

namespace {

struct Chain {
  TbxHandle first, last;
};

void Link(Chain& chain, TbxHandle record) {
  if (chain.last) ObjPutHandle(chain.last, kObjNext, record);
  else chain.first = record;
  chain.last = record;
}

// Makes the records of a list into the chain; false when memory runs out.
bool MakeRecords(LayoutObject* first, Chain& chain, int depth) {
  for (LayoutObject* o = first; o; o = o->next) {
    const TbxHandle r = o->MakeObjectRecord();
    if (!r) return false;
    Link(chain, r);
    if (o->IsGroup() && depth < kLayoutMaxDepth) {
      if (!MakeRecords(o->firstSubObject, chain, depth + 1)) return false;
    }
  }
  return true;
}

void PutSettings(TbxHandle form, const LayoutFormSettings& s) {
  ObjPut32(form, kFormEventMask, int32_t(s.eventMask[0]));
  ObjPut32(form, kFormEventMask + 4, int32_t(s.eventMask[1]));
  ObjPutBytes(form, kFormOption, &s.formOption, 1);
  ObjPutBytes(form, kFormSizeOption, &s.sizeOption, 1);
  ObjPut16(form, kFormWidthRule, s.widthRule);
  ObjPut16(form, kFormHeightRule, s.heightRule);
  ObjPutBytes(form, kFormCornerObject, s.cornerObject, 32);
  ObjPutBytes(form, kFormWidthFixed, &s.widthFixed, 1);
  ObjPutBytes(form, kFormWidthFixed + 1, &s.heightFixed, 1);
  ObjPut16(form, kFormWidthMin, s.minWidth);
  ObjPut16(form, kFormHeightMin, s.minHeight);
  ObjPut16(form, kFormWidthMax, s.maxWidth);
  ObjPut16(form, kFormHeightMax, s.maxHeight);
  ObjPutBytes(form, kFormNoMirror, &s.noMirroring, 1);
  ObjPut16(form, kFormInheritedTable, s.inheritedTable);
  ObjPutBytes(form, kFormInheritedName, s.inheritedName, 32);
}

// The font table of the layout in the 'FON#' resource's form, for the
// loader's renumbering.
std::vector<uint8_t> FontTableBytes(const std::vector<LayoutFontEntry>& fonts) {
  ChunkOut out(false);
  out.I16(int16_t(fonts.size()));
  for (const LayoutFontEntry& e : fonts) {
    out.I16(e.number);
    out.PString(e.name, 31, true);
  }
  return out.bytes;
}

}  // namespace

OSErr FormRecordFromLayoutData(const uint8_t* data, int32_t size, bool ownForms, TbxHandle* form) {
  *form = TbxHandle{};
  LayoutEditor editor(0, 0, 0);
  editor.ownForms = ownForms;
  // A structure's form shows the fields of the structure the engine has
  // open; the program's own forms have no fields.
  if (!ownForms) UseEngineTableFields(editor);
  const int16_t err = ReadFormLayout(editor, data, size);
  if (err == kLayoutNoMemory) return kMemFullErr;
  if (err != 0) return kFormResourceErr;
  const int16_t pages = editor.PageCount();
  const TbxHandle record = NewFormRecord();
  if (!record) return kMemFullErr;
  TbxHandleSetSize(record, kFormRecordSize + 8 * pages);
  if (TbxMemoryError() != 0) {
    ObjectTreeDispose(record);
    return kMemFullErr;
  }
  ObjPut16(record, kFormPageCount, pages);
  PutSettings(record, editor.settings);
  for (int16_t page = 0; page <= pages; ++page) {
    Chain chain;
    const bool made = MakeRecords(editor.PageFirst(page), chain, 0);
    ObjPutHandle(record, kFormPages + 8 * page, chain.first);
    ObjPutHandle(record, kFormPages + 8 * page + 4, chain.last);
    if (!made) {
      ObjectTreeDispose(record);
      return kMemFullErr;
    }
  }
  if (!editor.fontTable.empty()) {
    const std::vector<uint8_t> table = FontTableBytes(editor.fontTable);
    RenumberFormFonts(record, table.data(), int32_t(table.size()));
  }
  *form = record;
  return 0;
}

OSErr FormRecordFromLayout(TbxHandle resource, TbxHandle* form) {
  *form = TbxHandle{};
  if (!resource || !TbxHandleIsValid(resource)) return kFormResourceErr;
  const uint8_t state = TbxHandleGetState(resource);
  TbxHandleLock(resource);
  const OSErr err = FormRecordFromLayoutData(static_cast<const uint8_t*>(TbxHandleDeref(resource)),
                                             TbxHandleGetSize(resource),
                                             CurrentRuntimeModeFlags().inDialog != 0, form);
  TbxHandleSetState(resource, state);
  return err;
}
