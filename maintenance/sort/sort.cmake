# The table sort of the maintenance and the menu commands (paths relative to maintenance/).
list(APPEND MAINTENANCE_SOURCES
  sort/table_sort_command.cc)
qz_test(maintenance_sort_tests
  SOURCES sort/table_sort_command_test.cc
  LIBS qz_maintenance qz_fixtures)
