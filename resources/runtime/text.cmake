# Sources and tests of resources/runtime (paths relative to resources/): string
# lists and path texts, text comparison and collation.
list(APPEND RESOURCES_SOURCES
  runtime/string_lists.cc
  runtime/text_compare_tables.cc
  runtime/text_compare_script.cc
  runtime/text_compare.cc
  runtime/text_compare_words.cc
  runtime/text_compare_double_byte.cc
  runtime/modifier_keys.cc)
list(APPEND RESOURCES_TESTS
  runtime/string_lists_test.cc
  runtime/text_compare_test.cc
  runtime/text_compare_words_test.cc
  runtime/text_compare_double_byte_test.cc)
