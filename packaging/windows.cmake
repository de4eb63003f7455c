# The Windows packages, both of Tobrel.EXE, README.txt, LICENSE.txt and NEWS.txt:
# - the portable zip, the files in a folder named after the release;
# - the installer Tobrel-<version>-setup.exe (NSIS, Debian's makensis):
#   installs for the current user without administrator rights (or with
#   /AllUsers into Program Files for every user), puts a shortcut in the
#   Start menu and registers its uninstaller under Add/Remove Programs. /S
#   installs and uninstalls silently.
# Texts get Windows line ends so Notepad shows them right.
set(_readme ${CMAKE_CURRENT_BINARY_DIR}/README.txt)
configure_file(windows/README.txt ${_readme} @ONLY NEWLINE_STYLE CRLF)
# The program's terms and the upstream changelog.
set(_licence ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${_licence} @ONLY NEWLINE_STYLE CRLF)
set(_news ${CMAKE_CURRENT_BINARY_DIR}/NEWS.txt)
configure_file(${PROJECT_SOURCE_DIR}/NEWS ${_news} @ONLY NEWLINE_STYLE CRLF)

if(TARGET tobrel)
  install(TARGETS tobrel RUNTIME DESTINATION .)
endif()
install(FILES ${_readme} ${_licence} ${_news} DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS)
# In packages/, as the .deb of the native build, where tools/sign-release.sh
# looks for them.
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
# The zip's name and folder; the installer's name is set per generator in
# cpack_options.cmake.in.
set(CPACK_PACKAGE_FILE_NAME Tobrel-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The linked-in C++ runtime carries symbols a user has no use for.
set(CPACK_STRIP_FILES ON)

set(CPACK_PACKAGE_INSTALL_DIRECTORY Tobrel)  # ...\Programs\Tobrel, Start menu\Tobrel
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Tobrel)
set(CPACK_NSIS_PACKAGE_NAME Tobrel)
set(CPACK_NSIS_DISPLAY_NAME Tobrel)
set(CPACK_RESOURCE_FILE_LICENSE ${_licence})
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/res/images/tobrel.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/res/images/tobrel.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME Tobrel.EXE)
set(CPACK_NSIS_URL_INFO_ABOUT "${TOBREL_HOMEPAGE_NSIS}")
# The installer's script is our own (windows/NSIS.template.in): per user by
# default, per machine with /AllUsers, its own version record. It takes
# CPack's file lists and the settings above.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_SOURCE_DIR}/windows)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE CPACK_TOBREL_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
# The installer stores no file times (File takes the time of each file as
# packed, which differs from one pack to the next): the same sources give
# the same installer byte for byte. Installed files get the install's time.
set(CPACK_NSIS_DEFINES "  SetDateSave off")
