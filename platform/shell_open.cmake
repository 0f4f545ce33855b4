# Sources and tests of the hand-off to the desktop (paths relative to platform/).
list(APPEND PLATFORM_SOURCES shell_open.cc)
list(APPEND PLATFORM_TESTS shell_open_test.cc)
