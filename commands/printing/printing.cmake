# The printer commands over the platform's printing service (paths relative
# to commands/).
list(APPEND COMMANDS_SOURCES printing/printer_commands.cc)
list(APPEND COMMANDS_TESTS printing/printer_commands_test.cc)
