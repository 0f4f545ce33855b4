# The command line and the opening at start (paths relative to maintenance/).
list(APPEND MAINTENANCE_SOURCES
  start/command_line.cc)
list(APPEND MAINTENANCE_TESTS
  start/command_line_test.cc)
