# Compiler settings shared by every target of the project.
add_library(qz_options INTERFACE)
target_compile_options(qz_options INTERFACE -Wall -Wextra)
# GCC 12 warns about std::string's and std::vector's own copies at -O2 (false
# positives of its restrict and bounds analysis inside libstdc++); later versions
# do not.  The sanitizer build keeps checking bounds at run time.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(qz_options INTERFACE -Wno-restrict -Wno-array-bounds
                         -Wno-stringop-overread -Wno-stringop-overflow)
endif()

# The whole source tree as an include folder: for tests, benchmarks, fuzz
# targets and tools only.  A library sees only its own folders and those of
# the libraries it links (qz_library below), so that a header of a library
# above it is not found.
add_library(qz_source_root INTERFACE)
target_include_directories(qz_source_root INTERFACE ${PROJECT_SOURCE_DIR})

if(QZ_SANITIZE)
  set(QZ_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
                   -fno-omit-frame-pointer)
  add_compile_options(${QZ_SAN_FLAGS})
  add_link_options(${QZ_SAN_FLAGS})
endif()

if(QZ_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QZ_FUZZ needs clang (use the fuzz preset)")
  endif()
  # Every library gets coverage instrumentation; the fuzz executables add the driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# qz_library(NAME [SOURCES ...] [DEPS ...] [FOLDERS ...])
# One static library per subsystem.  A subsystem that has no code yet is an
# interface library, so that the executable and the dependency graph stay the same.
# FOLDERS (relative to the source tree; default: the calling folder) are the
# library's own.  Its include folder, build/include/NAME, holds a link to each,
# under the same path, so that "engine/zone/cache_zone.h" is found there.
# DEPS are the libraries it uses, each named (a library that includes a header
# of another, directly or through a header it includes, names it): the library
# sees its own folder and those of DEPS, and what links it sees its folder
# only, not its DEPS' (they are linked privately; a static library's DEPS
# still come into every link that takes it).  So a header of a library it
# does not name, or one above it, is not found.
function(qz_library name)
  cmake_parse_arguments(Q "" "" "SOURCES;DEPS;FOLDERS" ${ARGN})
  if(NOT Q_FOLDERS)
    file(RELATIVE_PATH Q_FOLDERS ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(view ${PROJECT_BINARY_DIR}/include/${name})
  foreach(folder ${Q_FOLDERS})
    get_filename_component(parent ${view}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
  endforeach()
  if(Q_SOURCES)
    add_library(${name} STATIC ${Q_SOURCES})
    target_link_libraries(${name} PUBLIC qz_options PRIVATE ${Q_DEPS})
    target_include_directories(${name} PUBLIC ${view})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE qz_options ${Q_DEPS})
    target_include_directories(${name} INTERFACE ${view})
  endif()
endfunction()
