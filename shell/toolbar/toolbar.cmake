# The toolbar and the tooltips (paths relative to shell/).
list(APPEND SHELL_SOURCES
  toolbar/toolbar.cc
  toolbar/tooltips.cc)
list(APPEND SHELL_TESTS
  toolbar/toolbar_test.cc)
