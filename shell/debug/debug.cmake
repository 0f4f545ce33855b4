# The debug log (paths relative to shell/).
list(APPEND SHELL_SOURCES
  debug/debug_log.cc)
list(APPEND SHELL_TESTS
  debug/debug_log_test.cc)
