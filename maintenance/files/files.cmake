# Buffered file access (paths relative to maintenance/).
list(APPEND MAINTENANCE_SOURCES
  files/fast_append.cc
  files/fast_read.cc)
list(APPEND MAINTENANCE_TESTS
  files/fast_files_test.cc)
