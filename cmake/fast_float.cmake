# The header-only correctly rounded decimal-to-double conversion (Debian's
# libfast-float-dev). Its headers are copied into the build tree, so that
# cross builds (MinGW, Emscripten) see them without the host's /usr/include.
find_path(TOBREL_FAST_FLOAT_INCLUDE_DIR fast_float/fast_float.h
  PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT TOBREL_FAST_FLOAT_INCLUDE_DIR)
  message(FATAL_ERROR "fast_float/fast_float.h not found: install libfast-float-dev")
endif()
set(_tobrel_fast_float_copy ${CMAKE_BINARY_DIR}/third_party/fast_float_include)
file(COPY ${TOBREL_FAST_FLOAT_INCLUDE_DIR}/fast_float DESTINATION ${_tobrel_fast_float_copy})
add_library(tobrel_fast_float INTERFACE)
target_include_directories(tobrel_fast_float SYSTEM INTERFACE ${_tobrel_fast_float_copy})
