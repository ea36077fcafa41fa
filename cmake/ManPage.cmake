# Writes the manual page zoravik.6 from the program's own --help text, so that the two never differ.
#   cmake -DPROGRAM=path/to/zoravik -DVERSION=x.y.z -DOUT=zoravik.6 -P ManPage.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help failed (${rc})")
endif()

# roff takes a leading dot or quote as a request and a backslash as an escape; a minus sign is \-.
function(roff_escape text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A semicolon would split a line in two as a CMake list: held as a mark until the page is written.
string(REPLACE ";" "<semicolon>" help "${help}")
string(REGEX REPLACE "\n$" "" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
# The text's form: usage lines, then sections ("Name:" at the left edge) of items, each an indented
# term, two blanks or more and its text, continued on lines indented further.
set(synopsis "")
set(options "")
set(sections 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^(usage:|      ) zoravik (.*)$")
    roff_escape("${CMAKE_MATCH_2}" text)
    string(APPEND synopsis ".br\n.B zoravik\n${text}\n")
  elseif(line MATCHES "^([A-Z][^:(]*[^ :(])( \\((.*)\\))?:$")
    string(TOUPPER "${CMAKE_MATCH_1}" title)
    set(note "${CMAKE_MATCH_3}")
    string(APPEND options ".SH ${title}\n")
    if(NOT note STREQUAL "")
      roff_escape("${note}" note)
      string(APPEND options "${note}.\n")
    endif()
    math(EXPR sections "${sections} + 1")
  elseif(line MATCHES "^                  +([^ ].*)$")
    roff_escape("${CMAKE_MATCH_1}" text)
    string(APPEND options "${text}\n")
  elseif(line MATCHES "^  ([^ ]+( [^ ]+)*)  +(.+)$")
    roff_escape("${CMAKE_MATCH_1}" term)
    roff_escape("${CMAKE_MATCH_3}" text)
    string(APPEND options ".TP\n.B ${term}\n${text}\n")
  else()
    message(FATAL_ERROR "ManPage.cmake: a --help line of an unknown form: \"${line}\"")
  endif()
endforeach()
if(synopsis STREQUAL "" OR sections EQUAL 0)
  message(FATAL_ERROR "ManPage.cmake: no usage line or no sections in the --help text")
endif()

string(REPLACE "<semicolon>" ";" options "${options}")
string(REPLACE "<semicolon>" ";" synopsis "${synopsis}")
file(WRITE ${OUT} ".TH ZORAVIK 6 \"\" \"zoravik ${VERSION}\" \"Games\"
.SH NAME
zoravik \\- the English alphabet for small children, in English and Russian
.SH SYNOPSIS
${synopsis}.SH DESCRIPTION
A scene for each letter and five mini\\-games, in a window or full screen; with
.B \\-\\-headless
the same program runs without window or sound on a virtual clock, for scripts and tests.
It sends nothing over the network.
${options}.SH ENVIRONMENT
.TP
.B ZORAVIK_ASSETS
the assets folder, when no
.B \\-\\-assets
is given
.SH SEE ALSO
The documents in
.I PREFIX/share/doc/zoravik
(input\\-script.md, trace.md, and the licences in copyright); the assets of an installed copy,
with CREDITS.md, are in
.IR PREFIX/share/zoravik ,
found from the program's own place.
")
