# qz_test(NAME SOURCES ... [LIBS ...] [LABELS ...])
# A GoogleTest executable registered with CTest test by test.  Tests without a
# label are "quick"; the fault sweeps carry "full".
if(QZ_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

function(qz_test name)
  if(NOT QZ_TESTS)
    return()
  endif()
  cmake_parse_arguments(Q "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT Q_LABELS)
    set(Q_LABELS quick)
  endif()
  add_executable(${name} ${Q_SOURCES})
  target_link_libraries(${name} PRIVATE ${Q_LIBS} qz_test_support GTest::gmock GTest::gtest)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES LABELS "${Q_LABELS}" TIMEOUT 300)
endfunction()
