# qz_resource_file(TARGET name OUTPUT path SOURCES source...)
# Builds a resource file at build time: the resource compiler (tools/rescomp)
# compiles the sources (doc/formats/resource_source.md) into OUTPUT, and the
# custom target `name` (part of the default build) stands for the file; make a
# program or test that reads it depend on that target.  Relative paths are taken
# from the calling directory's source (SOURCES) and build (OUTPUT) folders.  The
# compiler reruns when a source, an included file or the compiler changes.
#
# DEPENDS names further files the sources include that the build makes (the
# output of qz_compile_form, say), so that they are made first.
function(qz_resource_file)
  cmake_parse_arguments(Q "" "TARGET;OUTPUT" "SOURCES;DEPENDS" ${ARGN})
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
    DEPENDS qz_rescomp ${sources} ${Q_DEPENDS}
    DEPFILE ${Q_OUTPUT}.d
    COMMENT "Compiling resources ${Q_OUTPUT}"
    VERBATIM)
  add_custom_target(${Q_TARGET} ALL DEPENDS ${Q_OUTPUT})
endfunction()

# qz_compile_form(OUTPUT path SOURCE form [LISTS resource_source...])
# Compiles a form source (doc/formats/form_source.md) into layout data at
# build time with the form compiler (tools/formc); a resource source then
# includes OUTPUT (name it in qz_resource_file's DEPENDS).  LISTS are the
# resource sources whose string lists the form's list references must name.
function(qz_compile_form)
  cmake_parse_arguments(Q "" "OUTPUT;SOURCE" "LISTS" ${ARGN})
  if(NOT Q_OUTPUT OR NOT Q_SOURCE)
    message(FATAL_ERROR "qz_compile_form needs OUTPUT and SOURCE")
  endif()
  cmake_path(ABSOLUTE_PATH Q_OUTPUT BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  cmake_path(ABSOLUTE_PATH Q_SOURCE BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set(lists)
  set(list_files)
  foreach(source IN LISTS Q_LISTS)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND lists -s ${source})
    list(APPEND list_files ${source})
  endforeach()
  add_custom_command(
    OUTPUT ${Q_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E env QZ_PLATFORM=headless $<TARGET_FILE:qz_formc> -o ${Q_OUTPUT}
            ${lists} ${Q_SOURCE}
    DEPENDS qz_formc ${Q_SOURCE} ${list_files}
    COMMENT "Compiling the form ${Q_SOURCE}"
    VERBATIM)
endfunction()
