#include "commands/builtin/command_neighbours.h"

namespace {
CommandFormServices forms;
CommandGridServices grid;
CommandChartServices chart;
}  // namespace

void SetCommandFormServices(const CommandFormServices& services) { forms = services; }
void SetCommandGridServices(const CommandGridServices& services) { grid = services; }
void SetCommandChartServices(const CommandChartServices& services) { chart = services; }

void NeighbourRequestPage(MethodExecContext* context, int16_t page) {
  if (forms.request_page != nullptr && context != nullptr) forms.request_page(context, page);
}

void NeighbourRequestEnd(MethodExecContext* context) {
  if (forms.request_end != nullptr && context != nullptr) forms.request_end(context);
}

bool NeighbourEntryPages(MethodExecContext* context, int16_t* current, int16_t* count) {
  if (forms.entry_pages == nullptr || context == nullptr) return false;
  return forms.entry_pages(context, current, count);
}

int32_t NeighbourApplyToObjects(MethodExecContext* context, const FormObjectDesignation& which,
                                int16_t operation, int32_t value) {
  if (forms.apply_to_objects == nullptr || context == nullptr) return 0;
  return forms.apply_to_objects(context, which, operation, value);
}

int32_t NeighbourFormObjectCall(MethodExecContext* context, const FormObjectDesignation& which,
                                FormObjectCall* call) {
  if (forms.form_object_call == nullptr || context == nullptr) return 0;
  return forms.form_object_call(context, which, call);
}

bool NeighbourEntryCall(MethodExecContext* context, EntryCall* call) {
  return forms.entry_call != nullptr && context != nullptr && forms.entry_call(context, call);
}

bool NeighbourLoadFormLayout(int16_t formNumber) {
  return forms.load_form_layout != nullptr && forms.load_form_layout(formNumber);
}

int16_t NeighbourSaveListSelection(MethodExecContext* context, int16_t table,
                                   TbxConstPString name) {
  if (forms.save_list_selection == nullptr || context == nullptr) return -1;
  return forms.save_list_selection(context, table, name);
}

bool NeighbourListFormObjects(MethodExecContext* context, const FormObjectListing& listing) {
  return forms.list_objects != nullptr && context != nullptr &&
         forms.list_objects(context, listing);
}

void NeighbourSelectAppearance(int16_t appearance) {
  if (forms.select_appearance != nullptr) forms.select_appearance(appearance);
}

void NeighbourSetListMultipleSelection(void* formObject, bool on) {
  if (forms.set_list_multiple_selection != nullptr && formObject != nullptr)
    forms.set_list_multiple_selection(formObject, on);
}

bool NeighbourRunForm(int16_t table, TbxConstPString name, bool inDialog) {
  return forms.run_form != nullptr && forms.run_form(table, name, inDialog);
}

PrintAreaAnswer NeighbourPrintAreaPosition(MethodExecContext* context, int32_t area,
                                           int32_t* position) {
  if (forms.print_area_position == nullptr) return PrintAreaAnswer::kNotPrinting;
  return forms.print_area_position(context, area, position);
}

int32_t NeighbourListBoxCall(MethodExecContext* context, const FormObjectDesignation& which,
                             int16_t operation, int32_t* values, int16_t count) {
  if (grid.list_box_call == nullptr || context == nullptr) return 0;
  return grid.list_box_call(context, which, operation, values, count);
}

void NeighbourListBoxInsertColumn(MethodExecContext* context, const FormObjectDesignation& which,
                                  const ListBoxColumnRequest& request) {
  if (grid.insert_column != nullptr && context != nullptr)
    grid.insert_column(context, which, request);
}

bool NeighbourListBoxGetArrays(MethodExecContext* context, const FormObjectDesignation& which,
                               ValueCell* arrays) {
  return grid.get_arrays != nullptr && context != nullptr &&
         grid.get_arrays(context, which, arrays);
}

int32_t NeighbourChartMain(int16_t selector, void* block, TbxHandle globals, int32_t* result) {
  if (result != nullptr) *result = 0;
  if (chart.ct_main == nullptr) return 0;
  return chart.ct_main(selector, block, globals, result);
}

int32_t NeighbourChartSettings(int16_t selector, void* block, TbxHandle globals, int32_t* result) {
  if (chart.ct_settings == nullptr) return NeighbourChartMain(selector, block, globals, result);
  if (result != nullptr) *result = 0;
  return chart.ct_settings(selector, block, globals, result);
}
