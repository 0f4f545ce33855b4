# The progress indicator (paths relative to maintenance/).
list(APPEND MAINTENANCE_SOURCES
  progress/cadran.cc
  progress/thermo.cc)
list(APPEND MAINTENANCE_TESTS
  progress/thermo_test.cc)
