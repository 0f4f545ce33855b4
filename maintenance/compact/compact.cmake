# The data file compaction (paths relative to maintenance/).
list(APPEND MAINTENANCE_SOURCES
  compact/compact_copy.cc
  compact/compact_data_file.cc)
qz_test(maintenance_compact_tests
  SOURCES compact/compact_data_file_test.cc
  LIBS qz_maintenance qz_fixtures)
