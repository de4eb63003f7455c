# Reproducible builds: the same commit gives byte-identical programs and
# packages, whatever folder it is built in and whenever.
#
# - Paths: the source and build folders are written as "." and "build" in
#   debug information and __FILE__, so the folder names leave no trace (and
#   the native program's build ID, a hash over the unstripped file, agrees).
# - Time: TOBREL_SOURCE_DATE_EPOCH is SOURCE_DATE_EPOCH when the caller sets
#   it, otherwise the time of the last commit. The linker takes it for the
#   Windows executable's time stamp, CPack for every time in the .deb and
#   the zip (see packaging/cpack_options.cmake.in).
add_compile_options(
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
  -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(_epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(
    COMMAND git log -1 --format=%ct
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE _epoch
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
endif()
if(NOT _epoch MATCHES "^[0-9]+$")
  message(WARNING "Neither SOURCE_DATE_EPOCH nor a git commit: build times end up in the products")
  set(_epoch "")
endif()
set(TOBREL_SOURCE_DATE_EPOCH "${_epoch}")

# GNU ld stamps a PE file with SOURCE_DATE_EPOCH when that is set, else with
# the time of the link.
if(WIN32 AND TOBREL_SOURCE_DATE_EPOCH)
  foreach(lang C CXX)
    set(CMAKE_${lang}_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env
        SOURCE_DATE_EPOCH=${TOBREL_SOURCE_DATE_EPOCH})
  endforeach()
endif()
