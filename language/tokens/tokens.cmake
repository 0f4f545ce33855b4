# Tokenized code: lines and tokens, method resources, the tokenizers and the
# token texts (paths relative to language/).
list(APPEND LANGUAGE_SOURCES
  tokens/token_format.cc
  tokens/code_line.cc)
list(APPEND LANGUAGE_TESTS
  tokens/code_line_test.cc)
