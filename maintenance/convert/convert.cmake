# The conversion of older data files, with rollback copies (paths relative
# to maintenance/).
list(APPEND MAINTENANCE_SOURCES
  convert/convert_data_file.cc
  convert/convert_structure.cc
  convert/convert_tables.cc
  convert/rollback_copy.cc)
qz_test(maintenance_convert_tests
  SOURCES convert/convert_data_file_test.cc convert/convert_structure_test.cc
  LIBS qz_maintenance qz_fixtures)
qz_test(maintenance_convert_sweep_tests
  SOURCES convert/convert_sweep_test.cc
  LIBS qz_maintenance qz_fixtures
  LABELS full)
