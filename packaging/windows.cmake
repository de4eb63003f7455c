# The Windows zip: Tobrel.EXE and README.txt in a folder named after the
# release. The read-me gets Windows line ends so Notepad shows it right.
set(_readme ${CMAKE_CURRENT_BINARY_DIR}/README.txt)
configure_file(windows/README.txt ${_readme} @ONLY NEWLINE_STYLE CRLF)

if(TARGET tobrel)
  install(TARGETS tobrel RUNTIME DESTINATION .)
endif()
install(FILES ${_readme} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME Tobrel-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The linked-in C++ runtime carries symbols a user has no use for.
set(CPACK_STRIP_FILES ON)
