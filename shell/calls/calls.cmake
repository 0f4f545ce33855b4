# The event-call and serial-call processes (paths relative to shell/).
list(APPEND SHELL_SOURCES
  calls/call_processes.cc)
list(APPEND SHELL_TESTS
  calls/call_processes_test.cc)
