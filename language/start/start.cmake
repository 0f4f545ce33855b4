# What the program installs of the language at its start (paths relative to
# language/).
list(APPEND LANGUAGE_SOURCES
  start/language_start.cc)
list(APPEND LANGUAGE_TESTS
  start/language_start_test.cc)
