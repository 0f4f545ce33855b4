# Checks that no source of FOLDER or its subfolders (their tests aside) includes a header whose
# path FORBIDDEN (a regular expression) matches from its start: inside one
# library the include folders cannot keep one area beneath another, so its
# sources are read.
file(GLOB_RECURSE sources ${FOLDER}/*.h ${FOLDER}/*.cc)
set(found "")
foreach(source ${sources})
  if(source MATCHES "_test\\.cc$|_test_support\\.h$|_test_util\\.h$")
    continue()
  endif()
  file(STRINGS ${source} lines REGEX "^#include \"(${FORBIDDEN})")
  foreach(line ${lines})
    list(APPEND found "${source}: ${line}")
  endforeach()
endforeach()
if(found)
  string(REPLACE ";" "\n" found "${found}")
  message(FATAL_ERROR "${FOLDER} includes a folder it may not see:\n${found}")
endif()
