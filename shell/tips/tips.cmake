# Tips of form objects (paths relative to shell/).
list(APPEND SHELL_SOURCES
  tips/tips_manager.cc)
list(APPEND SHELL_TESTS
  tips/tips_manager_test.cc)
