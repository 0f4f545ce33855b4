# Selections, sets and named sets, table contexts and the selection range to
# arrays (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  select/selection_temp_folder.cc
  select/selection_bits.cc
  select/selection_storage.cc
  select/selection_spill.cc
  select/selection_records.cc
  select/selection_layer.cc
  select/user_set.cc
  select/named_sets.cc
  select/named_selections.cc
  select/table_context.cc
  select/table_context_subtable.cc
  select/selection_arrays.cc
  select/selection_arrays_cells.cc
  select/selection_arrays_fast.cc)
qz_test(engine_select_tests
  SOURCES select/selection_test.cc select/named_sets_test.cc select/named_selections_test.cc
    select/table_context_test.cc select/selection_arrays_test.cc select/selection_arrays_related_test.cc
  LIBS qz_engine)
include(select/sequential.cmake)
