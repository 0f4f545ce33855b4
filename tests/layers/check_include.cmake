# Compiles a one-line source including HEADER with the include folders
# INCLUDES (separated by |) and checks the outcome: EXPECT "found" wants it to
# compile, "missing" wants the header not found (any other failure is an error
# too).
file(MAKE_DIRECTORY ${WORK})
set(source ${WORK}/probe.cc)
file(WRITE ${source} "#include \"${HEADER}\"\n")
set(flags -std=c++20 -fsyntax-only)
string(REPLACE "|" ";" INCLUDES "${INCLUDES}")
foreach(dir ${INCLUDES})
  list(APPEND flags -I${dir})
endforeach()
execute_process(COMMAND ${COMPILER} ${flags} ${source}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(EXPECT STREQUAL "found")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${HEADER} should be found:\n${out}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "${HEADER} was found; it lies above the library")
elseif(NOT out MATCHES "No such file|file not found")
  message(FATAL_ERROR "${HEADER} failed for another reason:\n${out}")
endif()
