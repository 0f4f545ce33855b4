#include "forms/entry/entry_services.h"
#include "forms/start/forms_start.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "commands/builtin/command_neighbours.h"
#include "commands/builtin/environment_commands.h"
#include "forms/context/object_factory.h"
#include "forms/objects/plugin_area.h"
#include "forms/context/form_object_iterator.h"
#include "forms/context/form_list_context.h"
#include "forms/context/form_split_context.h"
#include "forms/context/printing_form_context.h"
#include "forms/controls/control_classes.h"
#include "forms/controls/shared_text_edit.h"
#include "forms/entry/dialog_by_name.h"
#include "forms/entry/form_dialog_engine.h"
#include "forms/entry/record_form.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/subform_object.h"
#include "forms/layout/form_layout.h"
#include "forms/layout/layout_editor.h"
#include "forms/layout/layout_start.h"
#include "forms/objects/form_object.h"
#include "forms/objects/form_object_ref.h"
#include "forms/objects/object_drawing.h"
#include "forms/start/entry_calls.h"
#include "forms/start/form_object_calls.h"
#include "forms/start/host_form_hooks.h"
#include "forms/start/record_dispose_hooks.h"
#include "forms/start/window_command_services.h"
#include "drawing/looks/appearance_manager.h"
#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "engine/select/user_set.h"
#include "maintenance/open/database_files.h"
#include "gui/split/form_matching.h"
#include "language/interpreter/execution_context.h"
#include "language/interpreter/pointer_record.h"
#include "language/values/array_elements.h"
#include "language/runtime/command_params.h"
#include "language/tokens/name_tables.h"
#include "language/tokens/token_text.h"
#include "platform/tbx_toolbox_windows.h"
#include "shell/debug/debug_log.h"

namespace {

// The form context a method runs for: its owner when that is a live form
// context, else the running process's data-entry context.
VFormContext* CallerForm(MethodExecContext* context) {
  if (context && IsLiveFormContext(context->owner))
    return static_cast<VFormContext*>(context->owner);
  return saisierec::Resolve(nullptr);
}

saisierec* CallerEntry(MethodExecContext* context) {
  VFormContext* form = CallerForm(context);
  return form ? form->GetEntryContext() : nullptr;
}

void RequestPage(MethodExecContext* context, int16_t page) {
  saisierec* entry = CallerEntry(context);
  if (!entry) return;
  const int16_t last = FormPageCount(entry->form_record());
  entry->requested_page = page == -1 ? last : page;
  if (entry->requested_page >= 1 && entry->requested_page <= last) {
    entry->SetCurrentPage(entry->requested_page);
    entry->RedrawRoot();
  }
}

bool EntryPages(MethodExecContext* context, int16_t* current, int16_t* count) {
  saisierec* entry = CallerEntry(context);
  if (!entry) return false;
  *current = int16_t(entry->current_page());
  *count = FormPageCount(entry->form_record());
  return true;
}

// Command 708: the area of a printed form, by its number.
PrintAreaAnswer PrintAreaPosition(MethodExecContext* context, int32_t area, int32_t* position) {
  *position = -1;
  const VPrintingFormContext* printing = PrintingContextOf(context);
  if (printing == nullptr) return PrintAreaAnswer::kNotPrinting;
  const int32_t index = PrintAreaIndex(area, printing->break_count(), printing->header_count());
  if (index < 0 || index > INT16_MAX || !printing->HasArea(int16_t(index)))
    return PrintAreaAnswer::kLacked;
  *position = printing->AreaPosition(int16_t(index));
  return PrintAreaAnswer::kFound;
}

void RequestEnd(MethodExecContext* context) {
  saisierec* entry = CallerEntry(context);
  if (!entry) return;
  entry->end_requested = 1;
  entry->end_kind = 2;
}

// The reference of a designation: by name, or a pointer to the field or
// variable of the command's reference parameter.
VFormObjectRef* RefOf(const FormObjectDesignation& which) {
  if (!which.ref) return new VFormObjectRef(nullptr, which.name);
  if (which.ref->kind() == kRefVariable) {
    unsigned char name[32];
    VariableParamName(which.ref, name);
    return new VFormObjectRef(name, VariableParamKind(which.ref) == 2);
  }
  return nullptr;
}

bool MatchesField(VFormObject* object, const CommandRefParam* ref) {
  VPointerDesc own{};
  object->GetPointerDesc(&own);
  return !own.byName && own.item.first != 0 && own.item.first == FieldParamField(ref) &&
         own.item.second == FieldParamTable(ref);
}

// The operation on what the designation names in the object: a list box
// matched through one of its columns acts on that column alone.
void Apply(VFormObject* object, int16_t operation, int32_t value, const VFormObjectRef* ref) {
  switch (operation) {
    case kFormObjectVisible: object->SetHiddenByRef(value == 0, false, ref); break;
    case kFormObjectJustification: object->SetJustificationByRef(int16_t(value), ref); break;
    default: break;
  }
}

// Visits every object of the caller's form that the designation names,
// with the reference it was matched by; the number of objects visited.
template <typename Step>
int32_t ForEachDesignated(MethodExecContext* context, const FormObjectDesignation& which,
                          Step step) {
  VFormContext* form = CallerForm(context);
  if (!form) return 0;
  if (!which.ref) {
    // By name: the windows layer's matching walks every page of the form.
    struct Walk {
      Step* step;
      int32_t matched;
      VFormObjectRef* ref;
    } walk{&step, 0, new VFormObjectRef(nullptr, which.name)};
    VFormSplitContext split(form);
    ForEachMatchingFormObject(
        &split, nullptr, which.name,
        [](void* entry, int32_t, bool, void* argument, void*, void*) {
          auto* w = static_cast<Walk*>(argument);
          (*w->step)(static_cast<VFormObject*>(entry), w->ref);
          ++w->matched;
        },
        &walk, nullptr, nullptr);
    walk.ref->Release();
    return walk.matched;
  }
  const bool byField = which.ref && which.ref->kind() == kRefField;
  VFormObjectRef* ref = byField ? nullptr : RefOf(which);
  int32_t matched = 0;
  for (VFormObjectIterator it(form); it.current(); it.Next()) {
    VFormObject* object = FormObjectOfRecord(it.current());
    if (!object) continue;
    const bool match = byField ? MatchesField(object, which.ref) : object->MatchesRef(ref);
    if (!match) continue;
    step(object, ref);
    ++matched;
  }
  if (ref) ref->Release();
  return matched;
}

int32_t ApplyToObjects(MethodExecContext* context, const FormObjectDesignation& which,
                       int16_t operation, int32_t value) {
  return ForEachDesignated(context, which, [&](VFormObject* object, const VFormObjectRef* ref) {
    Apply(object, operation, value, ref);
  });
}

// 206 and 870: an object that holds a value (a field, a variable, a list
// box) becomes the one entry goes to next, at the position given (870).
void SetGoTo(MethodExecContext* context, VFormObject* object, const FormObjectCall& call) {
  const uint8_t kind = object->type();
  if (kind != kFormObjField && kind != kFormObjVariable && kind != kFormObjListBox) return;
  saisierec* entry = CallerEntry(context);
  if (!entry) return;
  auto* ref = new VFormObjectRef(object->record());
  entry->SetGotoObjectRef(ref);
  ref->Release();
  if (call.command == 870) entry->pending_position = int16_t(call.values[0]);
}

// 664: the objects moved by the offsets, or placed at the coordinates; a
// shown form is drawn again where they were and are.
int32_t MoveObjects(MethodExecContext* context, const FormObjectDesignation& which,
                    const FormObjectCall& call) {
  VFormContext* form = CallerForm(context);
  if (!form) return 0;
  VFormSplitContext split(form);
  bool changed = false;
  const int32_t matched =
      ForEachDesignated(context, which, [&](VFormObject* object, const VFormObjectRef*) {
        split.MoveMatchedObject(FormObjectVisit{object, object, 0, true}, call.values, &changed);
      });
  if (changed) {
    form->CountLayoutChange();
    if (split.IsShown()) {
      TbxRect visible{0, 0, 0, 0};
      split.GetVisibleRect(&visible);
      split.InvalRect(visible);
    }
  }
  return matched;
}

// The caller's list form when the designation names it: its table (a
// table reference), or a subtable field whose subtable the list shows.
VFormListContext* DesignatedListForm(MethodExecContext* context,
                                     const FormObjectDesignation& which) {
  VFormContext* form = CallerForm(context);
  VFormListContext* list = form ? AsFormListContext(form) : nullptr;
  if (!list || !which.ref || which.ref->kind() != kRefField) return nullptr;
  const int16_t table = FieldParamTable(which.ref), field = FieldParamField(which.ref);
  if (field == 0) return table == list->table_number() ? list : nullptr;
  const DescriptorView view(EngineTableDescriptor(table));
  if (view.FieldType(field) != kFieldSubtable) return nullptr;
  const TbxHandle subtable = EngineSubtableDescriptor(view.SubtableId(field));
  return subtable && subtable == list->table_descriptor() ? list : nullptr;
}

// 906 and 238 on the list form itself: its row to show (with the marker:
// at the top), the rows entered in place or not.
bool RunListFormCall(MethodExecContext* context, const FormObjectDesignation& which,
                     const FormObjectCall& call) {
  if (call.command != 906 && call.command != 238) return false;
  VFormListContext* list = DesignatedListForm(context, which);
  if (!list) return false;
  if (call.command == 906) list->RequestScrollToRow(call.values[0], call.values[1] != 0);
  else list->set_enter_in_list(call.values[0] != 0);
  return true;
}

int32_t FormObjectCallOf(MethodExecContext* context, const FormObjectDesignation& which,
                         FormObjectCall* call) {
  if (call->command == 664) return MoveObjects(context, which, *call);
  if (RunListFormCall(context, which, *call)) return 1;
  return ForEachDesignated(context, which, [&](VFormObject* object, const VFormObjectRef*) {
    if (call->command == 206 || call->command == 870) SetGoTo(context, object, *call);
    else RunFormObjectCall(object, call);
  });
}

// The data-entry commands: on the caller's entry context and its form.
bool EntryCallOf(MethodExecContext* context, EntryCall* call) {
  return RunEntryCall(CallerForm(context), CallerEntry(context), call);
}

// 807-810: the form read into layout objects, which the check needs only to
// know that it can be.
bool LoadFormLayout(int16_t formNumber) {
  LayoutEditor editor(formNumber, 0, gDatabaseFiles.structureRef);
  return gDatabaseFiles.structureRef != 0 &&
         LoadLayoutFromFormResource(gDatabaseFiles.structureRef, formNumber, editor);
}

// 902: the records highlighted in the caller's list form of the table.
int16_t SaveListSelection(MethodExecContext* context, int16_t table, TbxConstPString name) {
  VFormContext* form = CallerForm(context);
  VFormListContext* list = form ? AsFormListContext(form) : nullptr;
  if (!list || list->table_number() != table) return -1;
  VUserSet* set = list->UserSet();
  return set ? set->SaveToNamedSet(name) : -1;
}

// 898: every object of the form, its name, the variable or field it shows
// and its page.
bool ListObjects(MethodExecContext* context, const FormObjectListing& listing) {
  VFormContext* form = CallerForm(context);
  if (!form) return false;
  bool ok = true;
  auto add = [&](TbxHandle record, int32_t page) {
    unsigned char name[32];
    ObjectName(record, name);
    ok = ok && AppendArrayElement(listing.names, name);
    if (ok && listing.variables) {
      uint8_t pointer[42] = {};
      if (VFormObject* object = FormObjectOfRecord(record)) ObjectPointerRecord(object, pointer);
      ok = AppendPointerElement(listing.variables, pointer);
    }
    if (ok && listing.pages) ok = ArrayAppendNumber(listing.pages, page);
  };
  const TbxHandle formRecord = form->form_record();
  if (listing.fromRecordChain) {
    for (int32_t page = 0; page <= FormPageCount(formRecord); ++page)
      for (TbxHandle h = FormPageFirst(formRecord, page); h; h = ObjectNext(h)) add(h, page);
  } else {
    for (VFormObjectIterator it(formRecord); it.current(); it.Next()) add(it.current(), it.page());
  }
  return ok;
}

// Command 367: the appearance selected, and every visible window drawn
// again in it.
void SelectAppearance(int16_t appearance) {
  VI_SetCurrentAppearance(appearance);
  for (TbxWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w))
    if (TbxWindowIsVisible(w)) TbxWindowInvalRect(w, TbxRect{0, 0, 32767, 32767});
}

bool LogForm(const void* formContext, int32_t* table, std::string* name) {
  if (!IsLiveFormContext(formContext)) return false;
  const auto* form = static_cast<const VFormContext*>(formContext);
  *table = form->table_number() > 0 ? form->table_number() : 1;
  const unsigned char* n = form->form_name();
  name->assign(reinterpret_cast<const char*>(n + 1), n[0]);
  return true;
}

bool LogObjectName(const void* formObject, std::string* name) {
  VFormObject* object = VFormObject::FindLive(formObject);
  if (!object || !object->record()) return false;
  unsigned char n[32];
  ObjectName(object->record(), n);
  name->assign(reinterpret_cast<const char*>(n + 1), n[0]);
  return true;
}

// Command 40: a dialog of the program's forms inside a dialog context, else
// the table's input form.
bool RunFormForCommand(int16_t table, TbxConstPString name, bool inDialog) {
  return inDialog ? RunDialogByName(name) : RunRecordForm(table, name);
}

}  // namespace

void InstallFormsServices() {
  SetDialogFormEngine(ProgramDialogEngine());
  CommandFormServices services;
  services.request_page = &RequestPage;
  services.request_end = &RequestEnd;
  services.entry_pages = &EntryPages;
  services.apply_to_objects = &ApplyToObjects;
  services.run_form = &RunFormForCommand;
  services.form_object_call = &FormObjectCallOf;
  services.list_objects = &ListObjects;
  services.entry_call = &EntryCallOf;
  services.load_form_layout = &LoadFormLayout;
  services.save_list_selection = &SaveListSelection;
  services.select_appearance = &SelectAppearance;
  services.print_area_position = &PrintAreaPosition;
  SetCommandFormServices(services);
  DebugLogFormHooks hooks;
  hooks.form = &LogForm;
  hooks.object_name = &LogObjectName;
  SetDebugLogFormHooks(hooks);
  RegisterFormObjectClass(FormObjectClass::kPlugin, &MakePluginAreaObject);
  RegisterFormObjectClass(FormObjectClass::kSubform, &MakeSubformObject);
  InstallHostFormHooks();
  InstallFormLayoutServices();
  InstallFormRecordDisposeHooks();
  InstallEntryServices();
  InstallFormObjectClasses();
  SetDefaultFormFontRoutine(&ApplyDefaultFormFont);
  InstallWindowCommandServices();
}

void RemoveFormsServices() {
  RemoveWindowCommandServices();
  SetDefaultFormFontRoutine(nullptr);
  RemoveFormObjectClasses();
  RemoveEntryServices();
  RemoveFormRecordDisposeHooks();
  RemoveFormLayoutServices();
  DisposeSharedTextEdit();
  RemoveHostFormHooks();
  RegisterFormObjectClass(FormObjectClass::kPlugin, nullptr);
  RegisterFormObjectClass(FormObjectClass::kSubform, nullptr);
  SetDebugLogFormHooks(DebugLogFormHooks{});
  SetCommandFormServices(CommandFormServices{});
  SetDialogFormEngine(nullptr);
}
