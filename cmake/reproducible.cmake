# Reproducible builds: the same sources give byte-identical programs and
# packages, whatever folder they are built in and whenever.
#
# - Paths: the source and build folders are written as "." and "build" in
#   debug information and __FILE__, so the folder names leave no trace (and
#   the native program's build ID, a hash over the unstripped file, agrees).
# - Time: TOBREL_SOURCE_DATE_EPOCH, the sources' own time, is the first of
#   - SOURCE_DATE_EPOCH when the caller sets it;
#   - the time of the last commit, when the source folder is the top of a
#     git work tree (not a folder inside someone else's);
#   - the release time a source release carries in its file
#     SOURCE_DATE_EPOCH (package_source writes it), for a build from the
#     unpacked tarball, with or without git;
#   - the commit time that `git archive` (a code host's download of a
#     commit) writes into cmake/commit_time (export-subst in
#     .gitattributes); in a clone the file holds the placeholder.
#   The linker takes it for the Windows executable's time stamp, CPack for
#   every time in the packages (see packaging/cpack_options.cmake.in), the
#   page for its font's modification time (providers/web).
add_compile_options(
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
  -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)

set(_epoch "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(_epoch_from "SOURCE_DATE_EPOCH")
else()
  # The git on the PATH only: a build without it must not find one elsewhere.
  execute_process(
    COMMAND git rev-parse --show-toplevel
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE _top
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE _status
    ERROR_QUIET)
  file(REAL_PATH "${PROJECT_SOURCE_DIR}" _source)
  if(_status EQUAL 0 AND IS_DIRECTORY "${_top}")
    file(REAL_PATH "${_top}" _top)
  endif()
  if(_status EQUAL 0 AND _top STREQUAL _source)
    execute_process(
      COMMAND git log -1 --format=%ct
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE _epoch
      OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_QUIET)
    set(_epoch_from "the last commit")
  endif()
  if(NOT _epoch MATCHES "^[0-9]+$" AND EXISTS ${PROJECT_SOURCE_DIR}/SOURCE_DATE_EPOCH)
    file(STRINGS ${PROJECT_SOURCE_DIR}/SOURCE_DATE_EPOCH _epoch LIMIT_COUNT 1)
    set(_epoch_from "the release's file SOURCE_DATE_EPOCH")
  endif()
  if(NOT _epoch MATCHES "^[0-9]+$" AND EXISTS ${PROJECT_SOURCE_DIR}/cmake/commit_time)
    file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/commit_time _epoch LIMIT_COUNT 1)
    set(_epoch_from "the commit time in cmake/commit_time (git archive)")
  endif()
endif()
if(_epoch MATCHES "^[0-9]+$")
  message(STATUS "Source time: ${_epoch}, from ${_epoch_from}")
else()
  message(WARNING "Neither SOURCE_DATE_EPOCH, nor a git commit, nor a release's file "
                  "SOURCE_DATE_EPOCH, nor a commit time from git archive: build times end up "
                  "in the products")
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
