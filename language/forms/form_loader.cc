#include "language/forms/form_loader.h"

#include <algorithm>
#include <cstring>

#include "engine/datafile/table_list.h"
#include "language/dialogs/runtime_mode.h"
#include "language/forms/flat_form_reader.h"
#include "language/forms/form_fonts.h"
#include "language/forms/form_list.h"
#include "language/forms/form_services.h"
#include "language/forms/object_records.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_errors.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

// Byte 4 of a table descriptor: the id of the table's form list.
constexpr int32_t kDescFormListId = 4;
constexpr TbxResType kFormListType = TbxFourCC("TFQz");

bool FromApplication() { return CurrentRuntimeModeFlags().inDialog != 0; }

// A resource of the open structure file (the current pseudo file is kept).
TbxHandle StructureResource(TbxResType type, int16_t id, OSErr* code) {
  *code = kPseudoErrNotFound;
  if (gDatabaseFiles.structureRef == 0) return TbxHandle{};
  const int16_t before = PseudoCurResFile();
  PseudoSetCurResFile(gDatabaseFiles.structureRef);
  const TbxHandle h = PseudoGetResource(type, id, true);
  *code = h ? 0 : (ResErrorCode ? ResErrorCode : OSErr(kPseudoErrNotFound));
  if (before != 0) PseudoSetCurResFile(before);
  return h;
}

TbxHandle FormResource(int16_t formNumber, bool fromApplication, OSErr* code) {
  if (!fromApplication) return StructureResource(kFormResourceType, formNumber, code);
  const TbxHandle h = TbxResourceGet(kFormResourceType, formNumber);
  const OSErr error = TbxResourceError();
  *code = h ? 0 : (error ? error : OSErr(kResNotFound));
  return h;
}

bool IsLayoutFormat(const uint8_t* data, int32_t size) {
  return size >= 4 && (std::memcmp(data, "FORM", 4) == 0 || std::memcmp(data, "MROF", 4) == 0);
}

OSErr ConvertResource(TbxHandle resource, TbxHandle* form) {
  const auto* data = static_cast<const uint8_t*>(TbxHandleDeref(resource));
  const int32_t size = TbxHandleGetSize(resource);
  if (!IsLayoutFormat(data, size)) return ReadFlatFormRecord(data, size, form);
  const FormLayoutServices& layout = GetFormLayoutServices();
  if (!layout.form_record_from_layout) return kFormResourceErr;
  const OSErr code = layout.form_record_from_layout(resource, form);
  if (code && *form) {
    ObjectTreeDispose(*form);
    *form = TbxHandle{};
  }
  return code;
}

// The resource is kept locked and unpurgeable while it is read, so that no
// allocation of the reader moves or drops it.
OSErr ReadFormResource(int16_t formNumber, bool fromApplication, TbxHandle* form) {
  OSErr code = 0;
  const TbxHandle resource = FormResource(formNumber, fromApplication, &code);
  if (!resource) return code;
  const uint8_t state = TbxHandleGetState(resource);
  TbxHandleSetState(resource, uint8_t(state & ~kTbxHandlePurgeable));
  TbxHandleLock(resource);
  code = ConvertResource(resource, form);
  TbxHandleSetState(resource, state);
  return code;
}

// The structure's 'FON#' of the form's number, when there is one.
OSErr RenumberFonts(int16_t formNumber, TbxHandle form) {
  OSErr missing = 0;
  const TbxHandle fonts = StructureResource(kFormFontsType, formNumber, &missing);
  if (!fonts) return 0;
  const uint8_t state = TbxHandleGetState(fonts);
  TbxHandleLock(fonts);
  const OSErr code = RenumberFormFonts(form, static_cast<const uint8_t*>(TbxHandleDeref(fonts)),
                                       TbxHandleGetSize(fonts));
  TbxHandleSetState(fonts, state);
  return code;
}

// The upper size limits of a page set are never below the lower ones.
void RaiseUpperSizeLimits(TbxHandle form) {
  if (ObjGet8(form, kObjType) != kFormObjPageSet) return;
  ObjPut16(form, kFormWidthMax,
           std::max(ObjGet16(form, kFormWidthMax), ObjGet16(form, kFormWidthMin)));
  ObjPut16(form, kFormHeightMax,
           std::max(ObjGet16(form, kFormHeightMax), ObjGet16(form, kFormHeightMin)));
}

void BindVariables(TbxHandle form) {
  if (const auto bind = GetFormVariableBinding().bind_form_variables) bind(form);
}

// The number of the application's form resource of that name; 0 for none.
int16_t ApplicationFormNumber(const uint8_t name[32]) {
  const TbxHandle h = name[0] ? TbxResourceGetNamed(kFormResourceType, name) : TbxHandle{};
  int16_t id = 0;
  if (h) TbxResourceGetInfo(h, &id, nullptr, nullptr);
  return id;
}

// The number of the form of that name in the table's form list; 0 for none.
int16_t TableFormNumber(int16_t table, const uint8_t name[32]) {
  const TbxHandle descriptor = table > 0 ? EngineTableDescriptor(table) : TbxHandle{};
  if (!descriptor || TbxHandleGetSize(descriptor) < kDescFormListId + 2) return 0;
  int16_t listId = 0;
  std::memcpy(&listId, static_cast<const uint8_t*>(TbxHandleDeref(descriptor)) + kDescFormListId,
              2);
  OSErr code = 0;
  const TbxHandle list = StructureResource(kFormListType, listId, &code);
  const int16_t index = list ? FindNamedForm(list, name) : 0;
  const uint8_t* entry = FormListEntry(list, index);
  int16_t number = 0;
  if (entry) std::memcpy(&number, entry + kFormEntryNumber, 2);
  return number;
}

TbxHandle PageFirst(TbxHandle form, int page) { return ObjGetHandle(form, kFormPages + 8 * page); }
TbxHandle PageLast(TbxHandle form, int page) {
  return ObjGetHandle(form, kFormPages + 8 * page + 4);
}

// Marks a page's objects that are not marked yet with where they came from,
// and takes them out of their form.
void TakePage(TbxHandle from, int page, int16_t table, int16_t number) {
  const TbxHandle last = PageLast(from, page);
  for (TbxHandle h = PageFirst(from, page); h && TbxHandleIsValid(h);
       h = ObjGetHandle(h, kObjNext)) {
    if (ObjGet16(h, kObjOwnerTable) == 0 && ObjGet16(h, kObjOwnerForm) == 0) {
      ObjPut16(h, kObjOwnerTable, table);
      ObjPut16(h, kObjOwnerForm, number);
    }
    if (h == last) break;
  }
  ObjPutHandle(from, kFormPages + 8 * page, TbxHandle{});
  ObjPutHandle(from, kFormPages + 8 * page + 4, TbxHandle{});
}

// Appends the chain first..last to the form's page 0.
void AppendToPageZero(TbxHandle form, TbxHandle first, TbxHandle last) {
  if (!first) return;
  if (const TbxHandle end = PageLast(form, 0)) ObjPutHandle(end, kObjNext, first);
  else ObjPutHandle(form, kFormPages, first);
  ObjPutHandle(last, kObjNext, TbxHandle{});
  ObjPutHandle(form, kFormPages + 4, last);
}

// The inherited form's own inherited objects (its page 0), then its page 1,
// go to the end of form's page 0.
void TakeInheritedObjects(TbxHandle form, TbxHandle inherited, int16_t table, int16_t number) {
  for (int page : {0, 1}) {
    if (page > ObjGet16(inherited, kFormPageCount)) break;
    const TbxHandle first = PageFirst(inherited, page), last = PageLast(inherited, page);
    TakePage(inherited, page, table, number);
    if (first && last) AppendToPageZero(form, first, last);
  }
}

}  // namespace

bool LoadedFormNumbers::Holds(int16_t number) const {
  return std::find(numbers, numbers + count, number) != numbers + count;
}

bool LoadedFormNumbers::Add(int16_t number) {
  if (count >= kCapacity) return false;
  numbers[count++] = number;
  return true;
}

OSErr MergeInheritedForm(TbxHandle form, LoadedFormNumbers* loaded) {
  if (!form || !loaded || ObjGet8(form, kObjType) != kFormObjPageSet ||
      TbxHandleGetSize(form) < kFormInheritedName + 32)
    return 0;
  const int16_t table = ObjGet16(form, kFormInheritedTable);
  uint8_t name[32] = {};
  std::memcpy(name, static_cast<const uint8_t*>(TbxHandleDeref(form)) + kFormInheritedName, 32);
  name[0] = std::min<uint8_t>(name[0], 31);
  const bool inDialog = FromApplication();
  if (inDialog ? (table == 0 && name[0] == 0) : (table == 0 || name[0] == 0)) return 0;
  const int16_t number = inDialog ? ApplicationFormNumber(name) : TableFormNumber(table, name);
  if (number == 0 || loaded->Holds(number)) return 0;
  if (!loaded->Add(number)) return kFormResourceErr;
  TbxHandle inherited{};
  if (const OSErr code = LoadFormRecord(number, loaded, true, &inherited)) return code;
  TakeInheritedObjects(form, inherited, table, number);
  ObjectTreeDispose(inherited);
  return 0;
}

OSErr LoadFormRecord(int16_t formNumber, LoadedFormNumbers* loaded, bool mergeInherited,
                     TbxHandle* form) {
  *form = TbxHandle{};
  const TbxPort port = TbxPortGet();
  const bool fromApplication = FromApplication();
  OSErr code = ReadFormResource(formNumber, fromApplication, form);
  if (!code && !fromApplication) code = RenumberFonts(formNumber, *form);
  if (!code && mergeInherited) {
    LoadedFormNumbers own;
    if (!loaded) {
      own.Add(formNumber);
      loaded = &own;
    }
    code = MergeInheritedForm(*form, loaded);
  }
  if (code) {
    ObjectTreeDispose(*form);
    *form = TbxHandle{};
  } else {
    RaiseUpperSizeLimits(*form);
    BindVariables(*form);
  }
  TbxPortSet(port);
  return code;
}
