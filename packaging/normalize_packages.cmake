# CPack post-build script: rewrites each package before cpack copies it out
# and writes its checksum, so that its bytes do not depend on the machine,
# the file system, the time zone or the umask of whoever packed it.
# - zip: name order, the source date in UTC, plain modes (scripts/normalize_zip.py);
# - .deb: mode 644 for the ar members (scripts/normalize_ar.py);
# - the source tarball: name order, the release time it carries (the file
#   SOURCE_DATE_EPOCH that source_tree.cmake wrote), owner 0, plain modes
#   (scripts/normalize_tar.py).
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.zip$")
    set(command normalize_zip.py ${package} "$ENV{SOURCE_DATE_EPOCH}")
  elseif(package MATCHES "\\.tar\\.xz$")
    file(STRINGS ${CPACK_TEMPORARY_DIRECTORY}/SOURCE_DATE_EPOCH release_time LIMIT_COUNT 1)
    set(command normalize_tar.py ${package} "${release_time}")
  elseif(package MATCHES "\\.deb$")
    set(command normalize_ar.py ${package})
  else()
    continue()
  endif()
  execute_process(COMMAND ${CPACK_TOBREL_PYTHON} -B ${CPACK_TOBREL_SCRIPTS}/${command}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Could not normalize ${package}")
  endif()
endforeach()
