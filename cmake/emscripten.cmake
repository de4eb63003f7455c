# The browser build (emcmake, Debian's emscripten): every program is one
# JavaScript file with the WebAssembly inside, so that node runs the tests
# and the browser opens the page without fetching a second file. The core's
# unit tests run as WebAssembly under node, on GoogleTest built from
# Debian's sources (googletest).
if(NOT EMSCRIPTEN)
  return()
endif()

# Debian's emscripten runs its JavaScript tools with node, which must find
# Debian's acorn (node-acorn) in /usr/share/nodejs; a node that is not
# Debian's does not look there, so every compile and link is told.
set(_tobrel_emcc_env ${CMAKE_COMMAND} -E env "NODE_PATH=/usr/share/nodejs:$ENV{NODE_PATH}")
set(CMAKE_C_COMPILER_LAUNCHER ${_tobrel_emcc_env})
set(CMAKE_CXX_COMPILER_LAUNCHER ${_tobrel_emcc_env})
set(CMAKE_C_LINKER_LAUNCHER ${_tobrel_emcc_env})
set(CMAKE_CXX_LINKER_LAUNCHER ${_tobrel_emcc_env})

# emcmake names node with an option that today's node refuses
# (--experimental-wasm-threads); the tests need plain node.
find_program(TOBREL_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TOBREL_NODE} CACHE STRING "Runs the WebAssembly programs" FORCE)

if(TOBREL_TESTS)
  set(TOBREL_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources (Debian: googletest)")
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${TOBREL_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# Optimised for size, at the most (-Oz: 7 KB less WebAssembly than -Os, most
# of it in the code that lets a modal loop wait): the page's start-up is
# mostly decoding and compiling the WebAssembly, and the arithmetic is the
# same at any level.
foreach(lang C CXX)
  string(REPLACE "-O3" "-Oz" CMAKE_${lang}_FLAGS_RELEASE "${CMAKE_${lang}_FLAGS_RELEASE}")
endforeach()
add_link_options($<$<CONFIG:Release>:-Oz>)
# At -Os and -Oz emcc tells clang to inline nothing (-fno-inline-functions),
# leaving it to binaryen, which at those levels inlines only the tiniest
# functions. With clang's own inlining, weighed for size at -Oz, the page has
# 416 functions rather than 680 and 12 KB less WebAssembly, and its start
# calls 240 of them rather than 432: the engine compiles each when it is
# first called, and pays for each call of the compiler.
add_compile_options($<$<CONFIG:Release>:-finline-functions>)
# As on Windows, the program throws nothing and asks no object for its type:
# without exceptions and type information (7 KB less page). An exception
# would end the program here anyway, as nothing catches one
# (DISABLE_EXCEPTION_CATCHING, emcc's default).
add_compile_options(-fno-exceptions -fno-rtti)

# Node programs: the WebAssembly inside the script, room for the
# megabyte-long texts, the exit status handed to node. Static data starts at
# 64 KB, as on Windows, where no object lies in the first 64 KB: a resource
# name argument below that is an ordinal (MAKEINTRESOURCE).
add_link_options(-sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sGLOBAL_BASE=65536)
