# Opening the data file, its preferences and its pairing with the structure
# (paths relative to maintenance/).
list(APPEND MAINTENANCE_SOURCES
  open/prefs_xml_data.cc
  open/data_paths.cc
  open/data_pairing.cc
  open/data_layout.cc
  open/open_data_file.cc)
qz_test(maintenance_open_tests
  SOURCES open/open_data_file_test.cc open/prefs_pairing_test.cc
  LIBS qz_maintenance qz_fixtures)
