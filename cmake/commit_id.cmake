# Writes OUT, a header defining TAGMINT_COMMIT as the short id of the commit
# the sources in SRC are checked out at ("unknown" outside a git checkout or
# without git). Run at every build; the header is rewritten only when the id
# changes, so a new commit rebuilds just what includes it.
set(commit "unknown")
find_program(GIT_PROGRAM git)
if(GIT_PROGRAM)
  execute_process(COMMAND ${GIT_PROGRAM} -C ${SRC} rev-parse --short HEAD
    OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(rc EQUAL 0 AND out MATCHES "^[0-9a-f]+$")
    set(commit "${out}")
  endif()
endif()
set(text "// Generated at build time by cmake/commit_id.cmake.\n#define TAGMINT_COMMIT \"${commit}\"\n")
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
