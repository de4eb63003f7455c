# The makers' web address, TOBREL_HOMEPAGE: checked here, once, and written
# in the form each place it goes needs.
#
# It goes into a C string (the About box), the AppStream XML, the .deb's
# control file, the installer's script and registry entry, the read-me and
# the tests' command lines. So it must be an http or https address made of
# the characters an address may hold unencoded (RFC 3986: letters, digits,
# -._~ :/?#@ !$&'()*+,;= and %XX escapes): no blank, no quote, no
# backslash, no angle bracket, nothing outside ASCII.
#
# Gives:
#   TOBREL_HOMEPAGE_NSIS   the address inside an NSIS "..." string ($ doubled);
#   target tobrel_homepage (INTERFACE): include "tobrel_homepage.h" for the
#                          macro TOBREL_HOMEPAGE, the address as a C string.
set(TOBREL_HOMEPAGE "http://www.example.com/tobrel/" CACHE STRING
    "The makers' web address, shown in the About box (an http or https address)")

function(tobrel_check_homepage address)
  set(_why "")
  string(REGEX REPLACE "%[0-9A-Fa-f][0-9A-Fa-f]" "" _unescaped "${address}")
  if(NOT address MATCHES "^https?://")
    set(_why "it does not start with http:// or https://")
  elseif(NOT address MATCHES "^https?://[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]+)?([/?#].*)?$")
    set(_why "it names no host (letters, digits, dots and hyphens, then an optional :port)")
  elseif(NOT _unescaped MATCHES "^[A-Za-z0-9._~:/?#@!$&'()*+,;=-]*$")
    set(_why "it holds a character an address may not hold unencoded (a blank, a quote, a backslash, \
<, >, {, }, |, ^, `, a % not followed by two hex digits, or a non-ASCII character)")
  endif()
  if(_why)
    message(FATAL_ERROR "TOBREL_HOMEPAGE is \"${address}\", which is not a web address: ${_why}. "
      "Give an http:// or https:// address, for instance -DTOBREL_HOMEPAGE=https://example.com/tobrel/")
  endif()
endfunction()
tobrel_check_homepage("${TOBREL_HOMEPAGE}")

# C: none of " \ can be in it now, but escape them all the same so that the
# string stays the address whatever the check lets through.
string(REPLACE "\\" "\\\\" _c "${TOBREL_HOMEPAGE}")
string(REPLACE "\"" "\\\"" _c "${_c}")
set(_header_dir ${CMAKE_BINARY_DIR}/generated/homepage)
file(CONFIGURE OUTPUT ${_header_dir}/tobrel_homepage.h
     CONTENT "// Written by the build from TOBREL_HOMEPAGE.\n#pragma once\n#define TOBREL_HOMEPAGE \"@_c@\"\n"
     @ONLY)
add_library(tobrel_homepage INTERFACE)
target_include_directories(tobrel_homepage INTERFACE ${_header_dir})

# NSIS: $ starts a variable, $\" is a quote.
string(REPLACE "$" "$$" TOBREL_HOMEPAGE_NSIS "${TOBREL_HOMEPAGE}")
string(REPLACE "\"" "$\\\"" TOBREL_HOMEPAGE_NSIS "${TOBREL_HOMEPAGE_NSIS}")
