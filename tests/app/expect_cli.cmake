# Runs tollivar with ARGS (a ;-list) and checks its exit code against WANT and that its
# output (standard output and error together) matches the regular expression SAYS. UNSET (a
# ;-list) names environment variables removed for the run; LINES, when given, is how many
# lines the output must have.
set(env)
foreach(v ${UNSET})
  list(APPEND env --unset=${v})
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} ${TOLLIVAR} ${ARGS} RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc STREQUAL "${WANT}")
  message(FATAL_ERROR "exit ${rc}, expected ${WANT}")
endif()
if(NOT "${out}${err}" MATCHES "${SAYS}")
  message(FATAL_ERROR "the output does not match '${SAYS}'")
endif()
if(DEFINED LINES)
  string(REGEX MATCHALL "\n" ends "${out}${err}")
  list(LENGTH ends n)
  if(NOT n EQUAL LINES)
    message(FATAL_ERROR "the output has ${n} lines, not ${LINES}")
  endif()
endif()
