# The fault sweeps of the operations that write a data file (paths relative
# to maintenance/): a binary of their own, as it replaces operator new.
qz_test(maintenance_sweep_tests
  SOURCES sweeps/operation_sweep_test.cc sweeps/kill_sweep_test.cc
  LIBS qz_maintenance qz_fixtures
  LABELS full)
if(QZ_TESTS)
  # The kill sweep runs the data check, whose texts are in the program's
  # compiled resource file.
  set_source_files_properties(sweeps/kill_sweep_test.cc PROPERTIES
    COMPILE_DEFINITIONS "QZ_APP_RESOURCE_FILE=\"${PROJECT_BINARY_DIR}/shell/QzTools.rsr\"")
endif()
