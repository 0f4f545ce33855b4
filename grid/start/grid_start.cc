#include "grid/start/grid_start.h"

#include "commands/builtin/command_neighbours.h"
#include "forms/context/object_factory.h"
#include "forms/layout/layout_list_io.h"
#include "grid/layout/layout_grid.h"
#include "grid/view/form_grid.h"
#include "grid/view/list_box_wrappers.h"

namespace {

LayoutObject* MakeLayoutGrid(LayoutEditor* owner) { return new VLayoutGrid(owner); }

LayoutObject* FindGridSubObject(LayoutObject* grid, ChunkIn& in, uint32_t id) {
  return static_cast<VLayoutGrid*>(grid)->FindSubObjectForChunk(in, id);
}

int16_t WriteGridColumnMethods(LayoutObject* grid, LayoutWriter& writer) {
  return static_cast<VLayoutGrid*>(grid)->WriteColumnMethods(writer);
}

void GetGridColumns(const LayoutObject& grid, std::vector<LayoutGridColumnSource>* out) {
  static_cast<const VLayoutGrid&>(grid).GetColumnSources(out);
}

void AddGridColumn(LayoutObject& grid, const LayoutGridColumnSource& column) {
  static_cast<VLayoutGrid&>(grid).AddColumnSource(column);
}

}  // namespace

void InstallLayoutGridHooks() {
  LayoutGridHooks layout;
  layout.make = &MakeLayoutGrid;
  layout.find_sub_object = &FindGridSubObject;
  layout.write_column_methods = &WriteGridColumnMethods;
  layout.get_columns = &GetGridColumns;
  layout.add_column = &AddGridColumn;
  SetLayoutGridHooks(layout);
}

void InstallGridServices() {
  InstallLayoutGridHooks();
  RegisterFormObjectClass(FormObjectClass::kGrid, &MakeFormGrid);
  CommandGridServices services;
  services.list_box_call = &ListBoxCall;
  services.insert_column = &ListBoxInsertColumn;
  services.get_arrays = &ListBoxGetArrays;
  SetCommandGridServices(services);
}

void RemoveGridServices() {
  SetLayoutGridHooks(LayoutGridHooks{});
  SetCommandGridServices(CommandGridServices{});
  RegisterFormObjectClass(FormObjectClass::kGrid, nullptr);
}
