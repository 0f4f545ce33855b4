# The back end's choice and the X11 back end (paths relative to platform/).
list(APPEND PLATFORM_SOURCES
  tbx_back_end.cc
  x11/x11_display.cc
  x11/x11_keys.cc
  x11/x11_selection.cc)
list(APPEND PLATFORM_TESTS
  tbx_back_end_test.cc)
