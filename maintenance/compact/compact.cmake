# The data file compaction (paths relative to maintenance/).
list(APPEND MAINTENANCE_SOURCES
  compact/compact_copy.cc
  compact/compact_data_file.cc
  compact/compact_database.cc
  compact/compact_from_command_line.cc
  compact/compact_lost_pages.cc
  compact/compact_read_ahead.cc
  compact/old_index_pages.cc
  compact/old_segment_reader.cc
  compact/structure_copy.cc)
qz_test(maintenance_compact_tests
  SOURCES compact/compact_data_file_test.cc compact/compact_database_test.cc
          compact/compact_read_ahead_test.cc
  LIBS qz_maintenance qz_fixtures)
if(QZ_TESTS)
  # A test takes the built-in collation pair from the program's compiled
  # resource file.
  set_source_files_properties(compact/compact_data_file_test.cc PROPERTIES
    COMPILE_DEFINITIONS "QZ_APP_RESOURCE_FILE=\"${PROJECT_BINARY_DIR}/shell/QzTools.rsr\"")
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR}
                 CALL add_dependencies maintenance_compact_tests qz_app_resources)
endif()
