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
target_include_directories(qz_options INTERFACE ${PROJECT_SOURCE_DIR})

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

# qz_library(NAME [SOURCES ...] [DEPS ...])
# One static library per subsystem.  A subsystem that has no code yet is an
# interface library, so that the executable and the dependency graph stay the same.
function(qz_library name)
  cmake_parse_arguments(Q "" "" "SOURCES;DEPS" ${ARGN})
  if(Q_SOURCES)
    add_library(${name} STATIC ${Q_SOURCES})
    target_link_libraries(${name} PUBLIC qz_options ${Q_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE qz_options ${Q_DEPS})
  endif()
endfunction()
