# lifecycle: sources and tests (paths relative to engine/); see store.cmake.
# Record numbers, loading, saving and deletion of the current records.
list(APPEND ENGINE_SOURCES
  store/record_numbers.cc
  store/record_load.cc
  store/record_save.cc
  store/record_save_fields.cc
  store/record_delete.cc
  store/record_delete_keys.cc
  store/record_delete_freed.cc)
qz_test(engine_lifecycle_tests
  SOURCES store/record_numbers_test.cc store/record_lifecycle_test.cc
  LIBS qz_engine)
