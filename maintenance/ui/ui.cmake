# The questions the maintenance operations ask (paths relative to maintenance/).
list(APPEND MAINTENANCE_SOURCES
  ui/questions.cc)
list(APPEND MAINTENANCE_TESTS
  ui/questions_test.cc)
