# Tokenized code: lines and tokens, method resources, the tokenizers and the
# token texts (paths relative to language/).
list(APPEND LANGUAGE_SOURCES
  tokens/token_format.cc
  tokens/code_line.cc
  tokens/method_code.cc
  tokens/name_tables.cc
  tokens/token_spellings.cc
  tokens/tokenizer.cc
  tokens/token_text.cc
  tokens/parser.cc)
list(APPEND LANGUAGE_TESTS
  tokens/code_line_test.cc
  tokens/method_code_test.cc
  tokens/tokenizer_test.cc
  tokens/name_tables_test.cc
  tokens/token_text_test.cc
  tokens/parser_test.cc)

# The tests read the language's spellings from the program's resource file.
if(QZ_TESTS)
  set_source_files_properties(tokens/tokenizer_test.cc tokens/token_text_test.cc
    tokens/parser_test.cc tokens/name_tables_test.cc start/language_start_test.cc PROPERTIES
    COMPILE_DEFINITIONS "QZ_APP_RESOURCE_FILE=\"${PROJECT_BINARY_DIR}/shell/QzTools.rsr\"")
endif()
