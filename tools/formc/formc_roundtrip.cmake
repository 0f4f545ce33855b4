# Compiles SOURCE, prints the result with FORMDUMP, compiles the print and
# requires the same bytes; then checks that a bad source is refused with its
# path and line.
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${FORMC} -o ${WORK}/first.foqz -s ${LISTS} ${SOURCE} RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "qz_formc failed on ${SOURCE}")
endif()
execute_process(COMMAND ${FORMDUMP} ${WORK}/first.foqz OUTPUT_FILE ${WORK}/dump.form
                RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "qz_formdump failed")
endif()
execute_process(COMMAND ${FORMC} -o ${WORK}/second.foqz ${WORK}/dump.form RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "qz_formc failed on the print")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first.foqz ${WORK}/second.foqz
                RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "the print compiles to other bytes")
endif()
file(WRITE ${WORK}/bad.form "page 1 {\n  field \"f\" 1 2 3 4 {\n    choice \":33,999\"\n  }\n}\n")
execute_process(COMMAND ${FORMC} -o ${WORK}/bad.foqz -s ${LISTS} ${WORK}/bad.form
                RESULT_VARIABLE r ERROR_VARIABLE err)
if(r EQUAL 0 OR NOT err MATCHES "bad.form:3: string list 33 has no item 999")
  message(FATAL_ERROR "a missing list item was not refused: ${err}")
endif()
if(EXISTS ${WORK}/bad.foqz)
  message(FATAL_ERROR "a refused source left its output")
endif()
