# The Linux install and the .deb.
include(GNUInstallDirs)

set(_scripts ${CMAKE_CURRENT_SOURCE_DIR}/scripts)
set(_out ${CMAKE_CURRENT_BINARY_DIR})
set(_program_dir lib/tobrel)

if(TARGET tobrel)
  install(TARGETS tobrel RUNTIME DESTINATION ${_program_dir})
  # bin/tobrel is a relative link, so the install can be moved as a whole.
  file(RELATIVE_PATH _target /root/${CMAKE_INSTALL_BINDIR} /root/${_program_dir}/Tobrel)
  file(MAKE_DIRECTORY ${_out}/bin)
  file(CREATE_LINK ${_target} ${_out}/bin/tobrel SYMBOLIC)
  install(FILES ${_out}/bin/tobrel DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(_desktop ${_out}/${TOBREL_APP_ID}.desktop)
configure_file(linux/tobrel.desktop.in ${_desktop} @ONLY)
install(FILES ${_desktop} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The program's terms (LICENSE) as the copyright file Debian wants.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tobrel
        RENAME copyright)
install(FILES linux/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME tobrel)

# The .deb. dpkg-shlibdeps finds the libraries (Qt, the C++ runtime). The
# dialogs' font, Liberation Sans in place of MS Sans Serif, is not a
# library, so it is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The first packaging of each upstream version: its changelog.Debian says so.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tobrel developers <tobrel@example.com>")
# CPack puts the summary first and indents the lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tobrel is a small calculator for radio amateurs. From the standing-wave
ratio measured at the transmitter end of a feed cable (1 to 10) and the
cable's attenuation (0 to -13 dB) it works out the SWR at the antenna end,
live on every keystroke.

Free for educational and non-commercial use only; not for profit and not
as part of any product.")
# RelWithDebInfo builds carry debug information the package does not need.
set(CPACK_STRIP_FILES ON)

# The system's interpreter: the scripts need nothing beyond its standard
# library. -B: no byte-code files in the source tree.
find_program(TOBREL_PYTHON3 NAMES python3 HINTS /usr/bin REQUIRED)
set(_python ${TOBREL_PYTHON3} -B)
# The manual page, the upstream changelog (NEWS, as changelog.gz) and the
# Debian changelog, compressed the way Debian's policy asks: gzip -9, no
# name or time stamp in the header.
set(_gzipped ${_out}/man/tobrel.1.gz ${_out}/doc/changelog.gz ${_out}/doc/changelog.Debian.gz)
add_custom_command(
  OUTPUT ${_gzipped}
  COMMAND ${_python} ${_scripts}/gzip_n.py ${CMAKE_CURRENT_SOURCE_DIR}/linux/tobrel.1 ${_out}/man/tobrel.1.gz
  COMMAND ${_python} ${_scripts}/gzip_n.py ${PROJECT_SOURCE_DIR}/NEWS ${_out}/doc/changelog.gz
  COMMAND ${_python} ${_scripts}/gzip_n.py ${CMAKE_CURRENT_SOURCE_DIR}/linux/changelog.Debian
          ${_out}/doc/changelog.Debian.gz
  DEPENDS linux/tobrel.1 ${PROJECT_SOURCE_DIR}/NEWS linux/changelog.Debian ${_scripts}/gzip_n.py
  COMMENT "Compressing the manual page and the changelogs"
  VERBATIM)
add_custom_target(tobrel_docs ALL DEPENDS ${_gzipped})
install(FILES ${_out}/man/tobrel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_out}/doc/changelog.gz ${_out}/doc/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tobrel)

if(TOBREL_TESTS)
  add_test(NAME packaging_scripts COMMAND ${_python} ${_scripts}/test_scripts.py)
  set_tests_properties(packaging_scripts PROPERTIES ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
  add_test(NAME packaging_normalize COMMAND ${_python} ${_scripts}/test_normalize.py)
endif()

if(NOT DEFINED TOBREL_RES_FILE)
  message(WARNING "No compiled resources: the icons and the AppStream entry are not installed")
  return()
endif()

# Icons and the AppStream entry come from the compiled resources, so the
# pixels and the version have one source each: the resource script.
# 16 and 32 px are drawn, the same picture at two sizes; the larger sizes
# repeat their pixels by whole factors (48 from 16, the others from 32), so
# no desktop blurs them, and the scalable icon draws the 32 px one's pixels
# as squares.
set(_sizes 16 32 48 64 128 256)
set(_icons ${_out}/icons/scalable/apps/tobrel.svg)
foreach(size IN LISTS _sizes)
  list(APPEND _icons ${_out}/icons/${size}x${size}/apps/tobrel.png)
endforeach()
add_custom_command(
  OUTPUT ${_icons}
  COMMAND ${_python} ${_scripts}/extract_icons.py
          ${TOBREL_RES_FILE} 128 tobrel ${_out}/icons ${_sizes} scalable
  DEPENDS ${TOBREL_RES_FILE} tobrel_res ${_scripts}/extract_icons.py ${_scripts}/win32res.py
  COMMENT "Decoding icon group 128 into hicolor PNG icons and a scalable SVG"
  VERBATIM)

set(_metainfo ${_out}/${TOBREL_APP_ID}.metainfo.xml)
# One argument, whatever ; the address holds.
string(REPLACE ";" "$<SEMICOLON>" _homepage "${TOBREL_HOMEPAGE}")
add_custom_command(
  OUTPUT ${_metainfo}
  COMMAND ${_python} ${_scripts}/fill_metainfo.py
          ${TOBREL_RES_FILE} ${CMAKE_CURRENT_SOURCE_DIR}/linux/tobrel.metainfo.xml.in ${_metainfo}
          APP_ID=${TOBREL_APP_ID} "HOMEPAGE=${_homepage}" RELEASE_DATE=${TOBREL_RELEASE_DATE}
  DEPENDS ${TOBREL_RES_FILE} tobrel_res linux/tobrel.metainfo.xml.in
          ${_scripts}/fill_metainfo.py ${_scripts}/win32res.py
  COMMENT "Writing the AppStream entry with the version record's release"
  VERBATIM)

add_custom_target(tobrel_desktop_files ALL DEPENDS ${_icons} ${_metainfo})

foreach(size IN LISTS _sizes)
  install(FILES ${_out}/icons/${size}x${size}/apps/tobrel.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${_out}/icons/scalable/apps/tobrel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
