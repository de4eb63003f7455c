# tobrel_embed_res(<target> <res file> <target that builds it>): gives
# <target> the .res image as emulation::EmbeddedResources(), for every
# provider's entry and the tests that load the program's resources.
function(tobrel_embed_res target res_file res_target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_embedded_res.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${res_file} -DOUTPUT=${out}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_res_file.cmake
    DEPENDS ${res_file} ${PROJECT_SOURCE_DIR}/cmake/embed_res_file.cmake
    COMMENT "Embedding ${res_file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  if(res_target)
    add_dependencies(${target} ${res_target})
  endif()
endfunction()
