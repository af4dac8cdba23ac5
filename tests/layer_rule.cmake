# Proves the build keeps the dependency rule: a one-line file including a
# header is compiled with exactly the include roots one layer's library
# gets. Headers of that layer and of the layers it links must compile (with
# everything they include in turn); a header of a layer above, or of a layer
# it does not link, must be missing.
#
#   cmake -DCXX=<compiler> -DWORK=<scratch dir> -DINC_<layer>=<dir|dir...>
#         -P layer_rule.cmake

set(cases
  # layer   header               found?
  "support  support/platform.h   yes"
  "support  catalog/catalog.h    no"
  "sheet    sheet/table.h        yes"
  "sheet    support/messages.h   yes"
  "sheet    catalog/catalog.h    no"
  "sheet    printer/job.h        no"
  "barcode  barcode/barcode.h    yes"
  "barcode  sheet/table.h        no"
  "render   render/render.h      yes"
  "render   printer/job.h        no"
  "printer  printer/job.h        yes"
  "printer  printer/driver.h     yes"
  "printer  queue/events.h       no"
  "printer  cli/cli.h            no"
  "queue    queue/events.h       yes"
  "queue    cli/setup.h          no")

file(MAKE_DIRECTORY ${WORK})
set(failures 0)
foreach(row IN LISTS cases)
  string(REGEX MATCHALL "[^ ]+" fields "${row}")
  list(GET fields 0 layer)
  list(GET fields 1 header)
  list(GET fields 2 found)
  string(REPLACE "|" ";" dirs "${INC_${layer}}")
  if(NOT dirs)
    message(SEND_ERROR "no include roots given for ${layer}")
    math(EXPR failures "${failures} + 1")
    continue()
  endif()
  set(flags "")
  foreach(dir IN LISTS dirs)
    list(APPEND flags "-I${dir}")
  endforeach()
  string(MAKE_C_IDENTIFIER "${layer}_${header}" stem)
  file(WRITE ${WORK}/${stem}.cpp "#include \"${header}\"\n")
  execute_process(
    COMMAND ${CXX} -std=c++20 -fsyntax-only ${flags} ${WORK}/${stem}.cpp
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(found STREQUAL "yes" AND NOT rc EQUAL 0)
    message(SEND_ERROR "${layer} cannot include ${header}:\n${err}")
    math(EXPR failures "${failures} + 1")
  elseif(found STREQUAL "no")
    # Refused for the right reason: the header itself is not on the path.
    string(FIND "${err}" "${header}" named)
    if(rc EQUAL 0 OR named EQUAL -1 OR NOT err MATCHES "(No such file|file not found)")
      message(SEND_ERROR "${layer} includes ${header} although it sits outside its layers:\n${err}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include rule case(s) failed")
endif()
