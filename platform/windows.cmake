# Sources and tests of the recorded windows, sound, layer options, ports,
# clipboard and dialogs (paths relative to platform/).
list(APPEND PLATFORM_SOURCES
  tbx_windows.cc
  tbx_sound.cc
  tbx_options.cc
  tbx_ports.cc
  tbx_scrap.cc
  tbx_dialogs.cc)
list(APPEND PLATFORM_TESTS
  tbx_windows_test.cc)
