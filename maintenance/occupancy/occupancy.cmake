# The data file's occupancy figures (paths relative to maintenance/).
list(APPEND MAINTENANCE_SOURCES
  occupancy/data_occupancy.cc)
qz_test(maintenance_occupancy_tests
  SOURCES occupancy/data_occupancy_test.cc
  LIBS qz_maintenance qz_fixtures)
