# qz_test(NAME SOURCES ... [LIBS ...] [LABELS ...] [X11_SUITES])
# A GoogleTest executable registered with CTest test by test.  Tests without a
# label are "quick"; the fault sweeps carry "full".  With X11_SUITES, the
# tests of suites named ...OnX11 drive the display (xdotool moves the one
# pointer): they are labelled x11 and take the display's lock, as the X11 test
# programs do, so that no other display test runs beside them.  Whatever a
# test writes to the settings folder (XDG_CONFIG_HOME) goes to a folder of its
# executable in the build tree, never to the person's own settings.
if(QZ_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

function(qz_test name)
  if(NOT QZ_TESTS)
    return()
  endif()
  cmake_parse_arguments(Q "X11_SUITES" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT Q_LABELS)
    set(Q_LABELS quick)
  endif()
  add_executable(${name} ${Q_SOURCES})
  set(config "XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}.config")
  target_link_libraries(${name} PRIVATE ${Q_LIBS} qz_test_support GTest::gmock GTest::gtest)
  if(NOT Q_X11_SUITES)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      PROPERTIES LABELS "${Q_LABELS}" TIMEOUT 300 ENVIRONMENT "${config}")
    return()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    TEST_FILTER "-*OnX11.*"
    PROPERTIES LABELS "${Q_LABELS}" TIMEOUT 300 ENVIRONMENT "${config}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    TEST_FILTER "*OnX11.*"
    PROPERTIES LABELS x11 RESOURCE_LOCK x11_display TIMEOUT 300 ENVIRONMENT "${config}")
endfunction()
