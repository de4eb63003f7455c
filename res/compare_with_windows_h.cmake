# Compiles the resource script with <windows.h> and compares the result with
# OWN, the build's .res made from rc_constants.h.
#   cmake -DWINDRES=... -DRC_DIR=... -DOWN=... -DOUT=... -P compare_with_windows_h.cmake
execute_process(
  COMMAND ${WINDRES} -O res -I ${RC_DIR} -i ${RC_DIR}/tobrel.rc -o ${OUT}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "windres with <windows.h> failed (${status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OWN} ${OUT} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${OWN} and ${OUT} differ: rc_constants.h and <windows.h> disagree")
endif()
message(STATUS "the same bytes with rc_constants.h and with <windows.h>")
