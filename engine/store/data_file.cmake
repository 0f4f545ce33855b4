# data_file: the data file, its segments, the record address tables and the
# space allocator (paths relative to engine/); see store.cmake.
list(APPEND ENGINE_SOURCES
  store/data_format.cc
  store/data_file.cc
  store/segment_io.cc
  store/data_file_open.cc
  store/data_file_create.cc
  store/address_table.cc
  store/address_table_index.cc
  store/allocation.cc)
qz_test(engine_data_file_tests
  SOURCES store/data_file_test.cc store/allocation_test.cc store/address_table_test.cc
          store/data_format_test.cc
  LIBS qz_engine)
