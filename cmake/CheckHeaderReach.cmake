# Fails when a source of a library reaches a header it must not: one of the project's outside
# `ALLOWED_DIR`, or one of the libraries named in `FORBIDDEN` (a regular expression on paths).
# Run by the build: cmake -DCXX=... -DSOURCE_ROOT=... -DALLOWED_DIR=... -DFORBIDDEN=...
#                          -DSTAMP=... -DSOURCES=a.cpp;b.cpp -P CheckHeaderReach.cmake
foreach(source IN LISTS SOURCES)
  execute_process(COMMAND ${CXX} -std=c++20 -M -I${SOURCE_ROOT} ${source}
                  OUTPUT_VARIABLE deps ERROR_VARIABLE errors RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${source}: ${errors}")
  endif()
  string(REGEX REPLACE "[ \\\\\n]+" ";" deps "${deps}")
  foreach(header IN LISTS deps)
    if(header MATCHES "${FORBIDDEN}")
      message(FATAL_ERROR "${source} reaches ${header}")
    endif()
    if(header MATCHES "^${SOURCE_ROOT}/" AND NOT header MATCHES "^${ALLOWED_DIR}/")
      message(FATAL_ERROR "${source} reaches ${header}, outside ${ALLOWED_DIR}")
    endif()
  endforeach()
endforeach()
file(TOUCH ${STAMP})
