# Runs the instrumented trainer over the sample sources, from no counts,
# and checks that it left a profile of every engine source.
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
    message(FATAL_ERROR "the profiling run left no ${profile}")
  endif()
endforeach()
file(TOUCH ${STAMP})
