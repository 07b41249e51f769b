# batukey_check_header_reach(target [ALLOWED_DIR dir] [FORBIDDEN regex [EXCEPT regex]])
# Fails the build when a source of `target` reaches a header it must not: one of the project's
# outside `dir`, or one whose path matches the FORBIDDEN regex and not the EXCEPT one
# (CheckHeaderReach.cmake). Checked again whenever the library is built anew, so a header that
# starts including another is caught.
function(batukey_check_header_reach target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "ALLOWED_DIR;FORBIDDEN;EXCEPT" "")
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_header_reach.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DCXX=${CMAKE_CXX_COMPILER} -DSOURCE_ROOT=${BATUKEY_SOURCE_ROOT}
            "-DINCLUDE_DIRS=$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,|>"
            "-DALLOWED_DIR=${arg_ALLOWED_DIR}" "-DFORBIDDEN=${arg_FORBIDDEN}"
            "-DEXCEPT=${arg_EXCEPT}"
            -DSTAMP=${stamp} "-DSOURCES=${sources}"
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckHeaderReach.cmake
    DEPENDS ${target} $<TARGET_FILE:${target}> ${PROJECT_SOURCE_DIR}/cmake/CheckHeaderReach.cmake
    COMMENT "Checking the headers that ${target} reaches" VERBATIM)
  add_custom_target(${target}_header_reach ALL DEPENDS ${stamp})
endfunction()
