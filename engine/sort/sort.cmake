# Sorting: key caches, the sort engine, table sorts and the renumbering of a
# table's records, the Order By dialog's model (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  sort/sort_services.cc
  sort/selection_access.cc
  sort/selection_adapter.cc
  sort/order_by_model.cc
  sort/alternate_titles.cc
  sort/sort_keys.cc
  sort/sort_engine.cc
  sort/sort_runs.cc
  sort/sort_typed.cc
  sort/live_records.cc
  sort/related_record.cc
  sort/sort_table_source.cc
  sort/sort_table.cc
  sort/reorder_spill.cc
  sort/reorder_records.cc)
qz_test(engine_sort_tests
  SOURCES sort/sort_engine_test.cc sort/sort_runs_test.cc sort/sort_table_test.cc
    sort/order_by_model_test.cc
  LIBS qz_engine)
