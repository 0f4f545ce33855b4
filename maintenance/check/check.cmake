# The data file check, its helpers and the check log (paths relative to
# maintenance/).
list(APPEND MAINTENANCE_SOURCES
  check/check_helpers.cc
  check/check_log.cc
  check/occupancy_map.cc
  check/data_check.cc
  check/data_check_texts.cc
  check/data_check_structures.cc
  check/data_check_records.cc
  check/data_check_chains.cc
  check/data_check_indexes.cc)
qz_test(maintenance_check_tests
  SOURCES check/check_helpers_test.cc check/check_log_test.cc check/data_check_test.cc
          check/data_check_repair_test.cc check/data_repair_damage_test.cc
          check/image_limit_test.cc
  LIBS qz_maintenance qz_fixtures)
qz_test(maintenance_check_sweep_tests
  SOURCES check/data_check_sweep_test.cc check/data_check_fault_sweep_test.cc
  LIBS qz_maintenance qz_fixtures
  LABELS full)
if(QZ_TESTS)
  # The tests read the check's texts from the program's compiled resource file.
  set_source_files_properties(check/check_log_test.cc check/data_check_test.cc
                              check/data_check_repair_test.cc check/data_repair_damage_test.cc
          check/image_limit_test.cc
                              check/data_check_sweep_test.cc
                              check/data_check_fault_sweep_test.cc
                              PROPERTIES
    COMPILE_DEFINITIONS "QZ_APP_RESOURCE_FILE=\"${PROJECT_BINARY_DIR}/shell/QzTools.rsr\"")
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR}
                 CALL add_dependencies maintenance_check_tests qz_app_resources)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR}
                 CALL add_dependencies maintenance_check_sweep_tests qz_app_resources)
endif()
