# qz_resource_file(TARGET name OUTPUT path SOURCES source...)
# Builds a resource file at build time: the resource compiler (tools/rescomp)
# compiles the sources (doc/formats/resource_source.md) into OUTPUT, and the
# custom target `name` (part of the default build) stands for the file; make a
# program or test that reads it depend on that target.  Relative paths are taken
# from the calling directory's source (SOURCES) and build (OUTPUT) folders.  The
# compiler reruns when a source, an included file or the compiler changes.
function(qz_resource_file)
  cmake_parse_arguments(Q "" "TARGET;OUTPUT" "SOURCES" ${ARGN})
  if(NOT Q_TARGET OR NOT Q_OUTPUT OR NOT Q_SOURCES)
    message(FATAL_ERROR "qz_resource_file needs TARGET, OUTPUT and SOURCES")
  endif()
  cmake_path(ABSOLUTE_PATH Q_OUTPUT BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  cmake_path(GET Q_OUTPUT PARENT_PATH output_dir)
  file(MAKE_DIRECTORY ${output_dir})
  set(sources)
  foreach(source IN LISTS Q_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${source})
  endforeach()
  add_custom_command(
    OUTPUT ${Q_OUTPUT}
    COMMAND $<TARGET_FILE:qz_rescomp> -o ${Q_OUTPUT} -d ${Q_OUTPUT}.d ${sources}
    DEPENDS qz_rescomp ${sources}
    DEPFILE ${Q_OUTPUT}.d
    COMMENT "Compiling resources ${Q_OUTPUT}"
    VERBATIM)
  add_custom_target(${Q_TARGET} ALL DEPENDS ${Q_OUTPUT})
endfunction()
