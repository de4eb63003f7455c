# CPack install script of the source release (package_source): lays out
# exactly the files git tracks at the last commit, as that commit has them,
# and the release time in the file SOURCE_DATE_EPOCH, which a build from the
# unpacked tarball takes its times from (cmake/reproducible.cmake). CPack
# runs it with CMAKE_INSTALL_PREFIX set to the folder it then packs.
set(_source ${CPACK_TOBREL_SOURCE_DIR})
execute_process(
  COMMAND git rev-parse --show-toplevel
  WORKING_DIRECTORY ${_source}
  OUTPUT_VARIABLE _top
  OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE _status
  ERROR_QUIET)
if(_status EQUAL 0 AND IS_DIRECTORY "${_top}")
  file(REAL_PATH "${_top}" _top)
endif()
file(REAL_PATH "${_source}" _source_real)
if(NOT _status EQUAL 0 OR NOT _top STREQUAL _source_real)
  message(FATAL_ERROR "A source release is made from a git work tree with git on the PATH; "
                      "${_source} is none")
endif()

execute_process(
  COMMAND git log -1 --format=%ct
  WORKING_DIRECTORY ${_source}
  OUTPUT_VARIABLE _epoch
  OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)

set(_archive ${CPACK_TOPLEVEL_DIRECTORY}/tracked.tar)
execute_process(
  COMMAND git archive --format=tar --output=${_archive} HEAD
  WORKING_DIRECTORY ${_source}
  COMMAND_ERROR_IS_FATAL ANY)
file(ARCHIVE_EXTRACT INPUT ${_archive} DESTINATION ${CMAKE_INSTALL_PREFIX})
file(REMOVE ${_archive})
file(WRITE ${CMAKE_INSTALL_PREFIX}/SOURCE_DATE_EPOCH "${_epoch}\n")
