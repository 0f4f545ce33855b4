# The serial-port exports over terminals (paths relative to shell/).
list(APPEND SHELL_SOURCES
  serial/serial_config.cc
  serial/serial_ports.cc
  serial/serial_rate.cc)
list(APPEND SHELL_TESTS
  serial/serial_ports_test.cc)
