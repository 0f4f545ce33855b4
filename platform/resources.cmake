# Sources and tests of the platform resource files (paths relative to platform/).
list(APPEND PLATFORM_SOURCES)
list(APPEND PLATFORM_TESTS)
