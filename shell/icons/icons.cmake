# The icon and picture caches (paths relative to shell/).
list(APPEND SHELL_SOURCES
  icons/cached_resources.cc
  icons/icons.cc)
list(APPEND SHELL_TESTS
  icons/icons_test.cc)
