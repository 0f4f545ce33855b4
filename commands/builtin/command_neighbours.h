// What the commands need of the layers above the command library: the forms
// (the data-entry context of the running method, the matching of form
// objects), the list box grid and the chart module.  Each layer installs its
// group when it starts, as the kernel's system hooks are installed; a group
// or a slot left null answers as with no form open: nothing matches, results
// are 0, nothing changes.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

struct MethodExecContext;
struct CommandRefParam;
struct ValueCell;

// The form objects a command names: by an object name (at most 31
// characters, which may be a pattern) after the object-name marker, or the
// objects bound to a field or variable.
struct FormObjectDesignation {
  unsigned char name[32] = {};           // by name when ref is null
  const CommandRefParam* ref = nullptr;  // a field or variable reference
};

// Per-object operations that the forms layer applies to every match.
enum : int16_t {
  kFormObjectVisible = 4,        // value: 1 shown, 0 hidden
  kFormObjectJustification = 5,  // value: the justification code (0, 8, 9, 11)
};

// One form object command for every matching object: its number, the
// numbers and text it was given, and what the last matching object
// answers.
struct FormObjectCall {
  int16_t command = 0;
  int32_t values[6] = {};
  unsigned char text[256] = {};
  int32_t result = 0;                  // 707: the object's justification code
  unsigned char resultText[256] = {};  // 894: its format text
  // 663: the union of the rectangles (left, top, right, bottom); 717: the
  // last object's best width and height, and its kind (a list box, 22, is
  // measured by the grid).
  int32_t results[4] = {};
};

// Command 898: the form's objects, one element each, appended to the
// arrays given (a null array is not asked for).
struct FormObjectListing {
  ValueCell* names = nullptr;      // text array: the object names
  ValueCell* variables = nullptr;  // pointer array: the bound variable or field
  ValueCell* pages = nullptr;      // longint array: the page numbers
  bool fromRecordChain = false;    // the form record's own chain, not the iterator
};

// What the forms answer for an area of a printed form: the method's form
// context is not one being printed, or the form lacks the area, or the
// area's position.
enum class PrintAreaAnswer : uint8_t { kNotPrinting, kLacked, kFound };

// A command on the data-entry context of the caller's form: its number,
// the numbers, text and object it was given, and what the context answers.
struct EntryCall {
  int16_t command = 0;
  int32_t values[4] = {};
  unsigned char text[256] = {};
  bool designated = false;  // 209, 210: an object was named
  FormObjectDesignation which;
  int32_t results[4] = {};
  // 278, 607, 627: the 42-byte pointer record of what is designated
  // (cleared: the empty pointer).
  uint8_t pointer[42] = {};
  // 655: the entry object's text, the caller's to dispose of (null none).
  TbxHandle textHandle;
};

// The forms layer.
struct CommandFormServices {
  // The caller's data-entry context requests a page: 1 the first, -1 the
  // form's last page.  Nothing when the context has no data-entry context.
  void (*request_page)(MethodExecContext* context, int16_t page) = nullptr;
  // The caller's data-entry context's current page and page count; false
  // without one.
  bool (*entry_pages)(MethodExecContext* context, int16_t* current, int16_t* count) = nullptr;
  // The caller's data-entry context is asked to end (end kind 2).
  void (*request_end)(MethodExecContext* context) = nullptr;
  // Applies the operation with the value to every object of the caller's
  // form that matches; the number of objects matched.
  int32_t (*apply_to_objects)(MethodExecContext* context, const FormObjectDesignation& which,
                              int16_t operation, int32_t value) = nullptr;
  // Runs the form object command on every object of the caller's form that
  // matches; the number of objects matched.
  int32_t (*form_object_call)(MethodExecContext* context, const FormObjectDesignation& which,
                              FormObjectCall* call) = nullptr;
  // Selects the drawing layer's appearance (1 to 5, or -1) and invalidates
  // every visible window (command 367).
  void (*select_appearance)(int16_t appearance) = nullptr;
  // The multiple-selection setting of the list definition of the form
  // object a hierarchical list is attached to (HListRec::formObject).
  void (*set_list_multiple_selection)(void* formObject, bool on) = nullptr;
  // Command 40: the form of that name (length-prefixed) run as a dialog when
  // inDialog, else table's input form for its current record, until it
  // closes; true when it was accepted.
  bool (*run_form)(int16_t table, TbxConstPString name, bool inDialog) = nullptr;
  // Command 708: where the area of that number of the form the method's
  // form context prints was printed (position, as stored).
  PrintAreaAnswer (*print_area_position)(MethodExecContext* context, int32_t area,
                                         int32_t* position) = nullptr;
  // Command 898: lists the caller's form's objects; false without a form or
  // when an array could not grow.
  bool (*list_objects)(MethodExecContext* context, const FormObjectListing& listing) = nullptr;
  // A data-entry command (38, 209, 210, 270, 276, 278, 389, 390, 607, 608,
  // 627, 645, 655, 891-893); false when the caller has no data-entry context
  // (627: no form).
  bool (*entry_call)(MethodExecContext* context, EntryCall* call) = nullptr;
  // Commands 807-810: the form of that 'FOQz' number of the structure file
  // read into layout objects; false when it cannot be.
  bool (*load_form_layout)(int16_t formNumber) = nullptr;
  // Command 902: the records highlighted in the caller's list form of that
  // table stored into the named set; 0, the engine's error, or -1 when the
  // caller shows no list form of the table.
  int16_t (*save_list_selection)(MethodExecContext* context, int16_t table,
                                 TbxConstPString name) = nullptr;
};

// A column that command 829 inserts: its position, names and variables
// (names of at most 31 characters; kinds 1 process, 2 interprocess).
struct ListBoxColumnRequest {
  int32_t position = 0;
  unsigned char columnName[256] = {};
  unsigned char headerName[256] = {};
  unsigned char columnVariable[32] = {};
  unsigned char headerVariable[32] = {};
  uint8_t columnKind = 1;
  uint8_t headerKind = 1;
};

// The list box grid (its slots come with the list box commands).
struct CommandGridServices {
  // operation: the command's number; values: its numbers in and out.
  int32_t (*list_box_call)(MethodExecContext* context, const FormObjectDesignation& which,
                           int16_t operation, int32_t* values, int16_t count) = nullptr;
  void (*insert_column)(MethodExecContext* context, const FormObjectDesignation& which,
                        const ListBoxColumnRequest& request) = nullptr;
  // Command 832: the list box's six arrays appended to the six empty arrays
  // given (column names, header names, column variables, header variables,
  // the columns' visibility, row variables); false when no list box
  // answered.
  bool (*get_arrays)(MethodExecContext* context, const FormObjectDesignation& which,
                     ValueCell* arrays) = nullptr;
};

// The chart module's main entry: selector, parameter block, the chart
// globals, out result.  ct_main takes a routine's own block (command 297);
// ct_settings the fixed block of command 298 (first slot the chart
// reference, then the selector's values), which the module adapts.
struct CommandChartServices {
  int32_t (*ct_main)(int16_t selector, void* block, TbxHandle globals, int32_t* result) = nullptr;
  int32_t (*ct_settings)(int16_t selector, void* block, TbxHandle globals,
                         int32_t* result) = nullptr;
};

// Installed once by each layer at its start (copied); a default-constructed
// group takes it out.
void SetCommandFormServices(const CommandFormServices& services);
void SetCommandGridServices(const CommandGridServices& services);
void SetCommandChartServices(const CommandChartServices& services);

// The calls the commands make, each answering "no form" without its slot.
void NeighbourRequestPage(MethodExecContext* context, int16_t page);
void NeighbourRequestEnd(MethodExecContext* context);
// False (no data entry) without the slot or a caller.
bool NeighbourEntryPages(MethodExecContext* context, int16_t* current, int16_t* count);
int32_t NeighbourApplyToObjects(MethodExecContext* context, const FormObjectDesignation& which,
                                int16_t operation, int32_t value);
// False (nothing run) without the slot.
bool NeighbourRunForm(int16_t table, TbxConstPString name, bool inDialog);
// Not printing without the slot.
PrintAreaAnswer NeighbourPrintAreaPosition(MethodExecContext* context, int32_t area,
                                           int32_t* position);
// 0 (nothing matched) without the slot or a caller.
int32_t NeighbourFormObjectCall(MethodExecContext* context, const FormObjectDesignation& which,
                                FormObjectCall* call);
// False (no data-entry context) without the slot or a caller.
bool NeighbourEntryCall(MethodExecContext* context, EntryCall* call);
// False without the slot.
bool NeighbourLoadFormLayout(int16_t formNumber);
// -1 (no list form) without the slot or a caller.
int16_t NeighbourSaveListSelection(MethodExecContext* context, int16_t table, TbxConstPString name);
// False (no form) without the slot or a caller.
bool NeighbourListFormObjects(MethodExecContext* context, const FormObjectListing& listing);
// Nothing without the slot.
void NeighbourSelectAppearance(int16_t appearance);
// Nothing without the slot or for a null form object.
void NeighbourSetListMultipleSelection(void* formObject, bool on);
// 0 (nothing done) without the slot or a caller.
int32_t NeighbourListBoxCall(MethodExecContext* context, const FormObjectDesignation& which,
                             int16_t operation, int32_t* values, int16_t count);
void NeighbourListBoxInsertColumn(MethodExecContext* context, const FormObjectDesignation& which,
                                  const ListBoxColumnRequest& request);
// False without the slot or a caller.
bool NeighbourListBoxGetArrays(MethodExecContext* context, const FormObjectDesignation& which,
                               ValueCell* arrays);
int32_t NeighbourChartMain(int16_t selector, void* block, TbxHandle globals, int32_t* result);
// Command 298's calls: ct_settings, or ct_main without it.
int32_t NeighbourChartSettings(int16_t selector, void* block, TbxHandle globals, int32_t* result);
