# Writes the manual page of korvelin-fmt from its --help text, run at build
# time: cmake -DPROGRAM=... -DOUTPUT=... -DVERSION=... -P man_page.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed")
endif()
# troff takes a backslash as an escape and a line that starts with a dot
# or an apostrophe as a request.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" help "${help}")
# The usage line is the synopsis.
string(FIND "${help}" "\n" first_end)
math(EXPR first_end "${first_end} + 1")
string(SUBSTRING "${help}" ${first_end} -1 help)
set(page ".TH KORVELIN-FMT 1 \"\" \"korvelin-fmt ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\nkorvelin-fmt \\- format Pascal and Delphi source files\n")
string(APPEND page ".SH SYNOPSIS\n.B korvelin-fmt\n[\\fIoptions\\fR] \\fIPATH\\fR...\n")
string(APPEND page ".SH DESCRIPTION\n.nf\n")
string(APPEND page "${help}.fi\n")
file(WRITE ${OUTPUT} "${page}")
