# Data segments and new data files (paths relative to maintenance/).
list(APPEND MAINTENANCE_SOURCES
  segments/database_targets.cc
  segments/working_files.cc
  segments/segment_names.cc
  segments/data_segments.cc
  segments/segments_dialog.cc
  segments/new_data_file.cc)
qz_test(maintenance_segments_tests
  SOURCES segments/data_segments_test.cc segments/new_data_file_test.cc
  LIBS qz_maintenance qz_fixtures)
