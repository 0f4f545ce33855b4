# Runtime support routines and the reporting of errors (paths relative to language/).
list(APPEND LANGUAGE_SOURCES
  runtime/language_errors.cc
  runtime/runtime_support.cc)
list(APPEND LANGUAGE_TESTS)
