# Runtime support routines and the reporting of errors (paths relative to language/).
list(APPEND LANGUAGE_SOURCES
  runtime/command_call.cc
  runtime/command_params.cc
  runtime/language_errors.cc
  runtime/runtime_files.cc
  runtime/runtime_support.cc
  runtime/runtime_tables.cc
  runtime/top_res_file.cc)
list(APPEND LANGUAGE_TESTS
  runtime/runtime_support_test.cc)
