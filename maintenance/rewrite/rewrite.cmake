# The data file rewrite session of the compaction and the repair by tags
# (paths relative to maintenance/).
list(APPEND MAINTENANCE_SOURCES
  rewrite/data_file_rewrite.cc)
qz_test(maintenance_rewrite_tests
  SOURCES rewrite/data_file_rewrite_test.cc
  LIBS qz_maintenance qz_fixtures)
