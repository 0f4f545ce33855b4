# Constants of the language from 'QzK#' resources (paths relative to shell/).
list(APPEND SHELL_SOURCES
  constants/constants_table.cc
  constants/load_constants.cc)
list(APPEND SHELL_TESTS
  constants/load_constants_test.cc)
