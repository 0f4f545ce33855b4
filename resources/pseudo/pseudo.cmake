# Sources and tests of resources/pseudo (paths relative to resources/): the
# pseudo resource file format and its manager, with the file reads and writes
# with retry that they go through (resources/runtime/file_io).
list(APPEND RESOURCES_SOURCES
  runtime/file_io.cc
  pseudo/pseudo_file_layout.cc
  pseudo/pseudo_file_map.cc
  pseudo/pseudo_file_space.cc
  pseudo/pseudo_scramble.cc
  pseudo/pseudo_file_io.cc
  pseudo/pseudo_file_open.cc
  pseudo/pseudo_file_update.cc
  pseudo/pseudo_cust_file.cc
  pseudo/pseudo_manager.cc
  pseudo/pseudo_manager_entries.cc
  pseudo/pseudo_manager_changes.cc
  pseudo/pseudo_manager_queries.cc
  pseudo/pseudo_manager_names.cc
  pseudo/pseudo_manager_checks.cc
  pseudo/pseudo_manager_calls.cc)
list(APPEND RESOURCES_TESTS
  runtime/file_io_test.cc
  pseudo/pseudo_file_layout_test.cc
  pseudo/pseudo_file_space_test.cc
  pseudo/pseudo_file_test.cc
  pseudo/pseudo_file_crash_test.cc
  pseudo/pseudo_file_damage_test.cc
  pseudo/pseudo_manager_test.cc)
