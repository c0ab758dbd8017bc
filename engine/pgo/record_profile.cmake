# Runs the instrumented trainer over the sample sources, from no counts,
# and names each engine source it left without a profile.
# cmake -DTRAINER=exe -DSAMPLES=a.pas|b.pas -DPROFILES=x.gcda|y.gcda -DSTAMP=file -P record_profile.cmake
string(REPLACE "|" ";" samples "${SAMPLES}")
string(REPLACE "|" ";" profiles "${PROFILES}")
if(NOT samples)
  message(FATAL_ERROR "no sample sources to record the engine's profile with")
endif()
# An instrumented run adds to the counts it finds.
file(REMOVE ${profiles})
execute_process(COMMAND ${TRAINER} ${samples} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the profiling run failed: ${result}")
endif()
foreach(profile IN LISTS profiles)
  if(NOT EXISTS ${profile})
    message(WARNING "the profiling run left no ${profile}: the trainer does not reach its source")
  endif()
endforeach()
file(TOUCH ${STAMP})
