# Sources and tests of the recording notification area (paths relative to platform/).
list(APPEND PLATFORM_SOURCES systray.cc)
list(APPEND PLATFORM_TESTS systray_test.cc)
