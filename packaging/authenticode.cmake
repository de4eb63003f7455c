# CPack script: Authenticode signatures on the Windows programs, when the
# packer's environment names a signing key, with Debian's osslsigncode.
#
#   TOBREL_SIGN_CERT           the certificate (chain), PEM or DER
#   TOBREL_SIGN_KEY            its private key, PEM or DER
#   TOBREL_SIGN_PASSWORD_FILE  optional: a file holding the key's password
#
# A relative path is taken from the folder cpack runs in: the one the user
# ran it in (`cpack --config build-win/CPackConfig.cmake`), the build folder
# for its package target.
#
# Before packing (CPACK_PRE_BUILD_SCRIPTS) it signs every program staged for
# the package, so the zip and the installer hold a signed Tobrel.EXE; after
# packing (CPACK_POST_BUILD_SCRIPTS, once the packages are normalized) it
# signs the installer itself. With neither variable set it does nothing, and
# the packages are byte for byte those of a build that has no signing step.
if(NOT CPACK_GENERATOR MATCHES "^(ZIP|NSIS)$")
  return()
endif()
set(_cert "$ENV{TOBREL_SIGN_CERT}")
set(_key "$ENV{TOBREL_SIGN_KEY}")
set(_password "$ENV{TOBREL_SIGN_PASSWORD_FILE}")
if(_cert STREQUAL "" AND _key STREQUAL "")
  return()
endif()
if(_cert STREQUAL "" OR _key STREQUAL "")
  message(FATAL_ERROR "Authenticode signing needs both TOBREL_SIGN_CERT and TOBREL_SIGN_KEY "
    "(have TOBREL_SIGN_CERT='${_cert}', TOBREL_SIGN_KEY='${_key}')")
endif()
execute_process(COMMAND pwd OUTPUT_VARIABLE _cwd OUTPUT_STRIP_TRAILING_WHITESPACE)
foreach(_name IN ITEMS _cert _key _password)
  set(_file "${${_name}}")
  if(_file STREQUAL "")
    continue()
  endif()
  if(NOT IS_ABSOLUTE "${_file}")
    set(_file "${_cwd}/${_file}")
  endif()
  if(NOT EXISTS "${_file}")
    message(FATAL_ERROR "Authenticode signing: no file ${${_name}} (in ${_cwd})")
  endif()
  set(${_name} "${_file}")
endforeach()
# Looked for now, not only when the build was configured: it may have been
# installed since.
set(_osslsigncode "${CPACK_TOBREL_OSSLSIGNCODE}")
if(NOT _osslsigncode)
  find_program(_osslsigncode osslsigncode NO_CACHE)
endif()
if(NOT _osslsigncode)
  message(FATAL_ERROR "Authenticode signing needs osslsigncode (Debian: osslsigncode)")
endif()

if(DEFINED CPACK_PACKAGE_FILES)
  # After packing: the installers.
  set(_programs "")
  foreach(_package IN LISTS CPACK_PACKAGE_FILES)
    if(_package MATCHES "\\.exe$")
      list(APPEND _programs "${_package}")
    endif()
  endforeach()
else()
  file(GLOB_RECURSE _programs "${CPACK_TEMPORARY_DIRECTORY}/*.exe" "${CPACK_TEMPORARY_DIRECTORY}/*.EXE")
endif()

set(_password_options "")
if(NOT _password STREQUAL "")
  set(_password_options -readpass "${_password}")
endif()
foreach(_program IN LISTS _programs)
  execute_process(
    COMMAND ${_osslsigncode} sign -certs "${_cert}" -key "${_key}" ${_password_options}
            -h sha256 -n "${CPACK_NSIS_DISPLAY_NAME}" -i "${CPACK_PACKAGE_HOMEPAGE_URL}"
            -in "${_program}" -out "${_program}.signed"
    RESULT_VARIABLE _status OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  if(NOT _status EQUAL 0)
    file(REMOVE "${_program}.signed")
    message(FATAL_ERROR "Could not sign ${_program}:\n${_out}")
  endif()
  file(RENAME "${_program}.signed" "${_program}")
  message(STATUS "Signed ${_program} (Authenticode)")
endforeach()
