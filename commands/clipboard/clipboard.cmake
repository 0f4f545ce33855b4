# The clipboard commands and the text conversion (paths relative to commands/).
list(APPEND COMMANDS_SOURCES
  clipboard/text_conversion.cc)
list(APPEND COMMANDS_TESTS
  clipboard/text_conversion_test.cc)
