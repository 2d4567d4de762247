# The monkey's scripts replay exactly: plays SEED for EVENTS events with --keep, then runs the
# script it wrote with tollivar (on the arch the script names), whose closing expectations
# hold only if tollivar reached the very state the monkey did.
execute_process(COMMAND ${MONKEY} --seed ${SEED} --events ${EVENTS} --keep --out ${OUT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the monkey exited ${rc}")
endif()
set(script ${OUT}/seed-${SEED}.play)
file(STRINGS ${script} arch REGEX "^# arch ")
string(REGEX REPLACE "^# arch " "" arch "${arch}")
execute_process(COMMAND ${TOLLIVAR} --headless --script ${script} --no-render --arch ${arch}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  string(REGEX MATCH "[^\n]*\n[^\n]*\n?$" last "${out}${err}")
  message(FATAL_ERROR "tollivar exited ${rc} on ${script}:\n${last}")
endif()
string(REGEX MATCHALL "\nok " oks "\n${out}")
list(LENGTH oks n)
message("tollivar: ${n} closing expectations held")
