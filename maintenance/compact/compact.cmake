# The data file compaction (paths relative to maintenance/).
list(APPEND MAINTENANCE_SOURCES
  compact/compact_copy.cc
  compact/compact_data_file.cc
  compact/compact_database.cc
  compact/compact_from_command_line.cc
  compact/compact_lost_pages.cc
  compact/compact_read_ahead.cc
  compact/structure_copy.cc)
qz_test(maintenance_compact_tests
  SOURCES compact/compact_data_file_test.cc compact/compact_database_test.cc
          compact/compact_read_ahead_test.cc
  LIBS qz_maintenance qz_fixtures)
