# The data file: its header and format, segments, the record address tables,
# the space allocator and the table list (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  datafile/data_format.cc
  datafile/data_file.cc
  datafile/data_file_flush.cc
  datafile/segment_io.cc
  datafile/data_file_open.cc
  datafile/data_file_create.cc
  datafile/address_table.cc
  datafile/address_table_index.cc
  datafile/table_list.cc
  datafile/allocation.cc)
qz_test(engine_data_file_tests
  SOURCES datafile/data_file_test.cc datafile/allocation_test.cc datafile/address_table_test.cc
          datafile/data_format_test.cc
  LIBS qz_engine)
