# records: sources and tests (paths relative to engine/); see store.cmake.
# Record buffers and field access, packed record images, record blocks, the
# record load buffer and the loading of the structure's tables.
list(APPEND ENGINE_SOURCES
  store/load_buffer.cc
  store/record_block.cc
  store/record_buffer.cc
  store/record_buffer_fields.cc
  store/record_pack.cc
  store/record_pack_unpack.cc
  store/table_list_load.cc)
qz_test(engine_records_tests
  SOURCES store/record_buffer_test.cc store/record_pack_test.cc store/record_block_test.cc
    store/table_list_load_test.cc
  LIBS qz_engine)
