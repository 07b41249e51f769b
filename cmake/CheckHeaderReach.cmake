# Fails when a source of a library reaches a header it must not: one of the project's outside
# `ALLOWED_DIR` (when given), or one whose path matches `FORBIDDEN` and not `EXCEPT` (regular
# expressions). Run by the build (cmake/HeaderReach.cmake):
#   cmake -DCXX=... -DSOURCE_ROOT=... [-DINCLUDE_DIRS=a|b] [-DALLOWED_DIR=...] [-DFORBIDDEN=...]
#         [-DEXCEPT=...] -DSTAMP=... -DSOURCES=a.cpp;b.cpp -P CheckHeaderReach.cmake
set(include_flags -I${SOURCE_ROOT})
string(REPLACE "|" ";" include_dirs "${INCLUDE_DIRS}")
foreach(dir IN LISTS include_dirs)
  list(APPEND include_flags -I${dir})
endforeach()
foreach(source IN LISTS SOURCES)
  execute_process(COMMAND ${CXX} -std=c++20 -M ${include_flags} ${source}
                  OUTPUT_VARIABLE deps ERROR_VARIABLE errors RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${source}: ${errors}")
  endif()
  string(REGEX REPLACE "[ \\\\\n]+" ";" deps "${deps}")
  foreach(header IN LISTS deps)
    if(FORBIDDEN AND header MATCHES "${FORBIDDEN}" AND NOT (EXCEPT AND header MATCHES "${EXCEPT}"))
      message(FATAL_ERROR "${source} reaches ${header}")
    endif()
    if(ALLOWED_DIR AND header MATCHES "^${SOURCE_ROOT}/" AND NOT header MATCHES "^${ALLOWED_DIR}/")
      message(FATAL_ERROR "${source} reaches ${header}, outside ${ALLOWED_DIR}")
    endif()
  endforeach()
endforeach()
file(TOUCH ${STAMP})
