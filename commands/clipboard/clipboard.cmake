# The clipboard commands and the text conversion (paths relative to commands/).
list(APPEND COMMANDS_SOURCES
  clipboard/clipboard_commands.cc
  clipboard/text_conversion.cc)
list(APPEND COMMANDS_TESTS
  clipboard/clipboard_commands_test.cc
  clipboard/text_conversion_test.cc)
