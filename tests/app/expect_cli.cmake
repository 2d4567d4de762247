# Runs tollivar with ARGS (a ;-list) and checks its exit code against WANT and that its
# output (standard output and error together) matches the regular expression SAYS.
execute_process(COMMAND ${TOLLIVAR} ${ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc STREQUAL "${WANT}")
  message(FATAL_ERROR "exit ${rc}, expected ${WANT}")
endif()
if(NOT "${out}${err}" MATCHES "${SAYS}")
  message(FATAL_ERROR "the output does not match '${SAYS}'")
endif()
