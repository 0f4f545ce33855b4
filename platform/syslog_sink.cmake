# Sources and tests of the system log stand-in (paths relative to platform/).
list(APPEND PLATFORM_SOURCES syslog_sink.cc)
list(APPEND PLATFORM_TESTS syslog_sink_test.cc)
