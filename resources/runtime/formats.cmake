# Sources and tests of resources/runtime (paths relative to resources/):
# dates and times, reals as text, number formats and text masks, and the
# settings they read.
list(APPEND RESOURCES_SOURCES
  runtime/number_settings.cc
  runtime/dates.cc
  runtime/dates_calendar.cc
  runtime/dates_text.cc
  runtime/dates_time.cc
  runtime/dates_words.cc
  runtime/date_text_hooks.cc
  runtime/real_format.cc
  runtime/real_format_compare.cc
  runtime/real_format_text.cc
  runtime/real_format_numeric.cc
  runtime/real_format_special.cc
  runtime/real_format_mask.cc)
list(APPEND RESOURCES_TESTS
  runtime/dates_test.cc
  runtime/dates_text_test.cc
  runtime/dates_time_test.cc
  runtime/date_text_hooks_test.cc
  runtime/real_format_test.cc
  runtime/real_format_compare_test.cc
  runtime/real_format_text_test.cc
  runtime/real_format_numeric_test.cc
  runtime/real_format_mask_test.cc)
