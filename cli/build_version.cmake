# Writes the header that names the commit korvelin-fmt is built from, run at
# every build: cmake -DSOURCE=... -DOUTPUT=... -DVERSION=... -P build_version.cmake
# The header is rewritten only when its text changes, so that an unchanged
# commit compiles nothing again.
set(commit unknown)
find_program(git git)
if(git)
  execute_process(COMMAND ${git} -C ${SOURCE} describe --always --dirty --tags
                  OUTPUT_VARIABLE described RESULT_VARIABLE status ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(status EQUAL 0 AND described)
    set(commit ${described})
  endif()
endif()
set(text "// Written at build time by cli/build_version.cmake.\n#pragma once\n#define KORVELIN_VERSION \"${VERSION}\"\n#define KORVELIN_COMMIT \"${commit}\"\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
