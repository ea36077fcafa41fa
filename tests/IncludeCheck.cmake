# What the objects of a layer really included, read from the compiler's dependency records of the
# build (ninja's deps log, or the .d files other generators keep), and which outside symbols its
# library really calls. The include roots only say where a header may be found; a quoted include is
# searched in the including file's own folder first, and the compiler's own folders (/usr/include)
# hold SDL's and Box2D's headers beside the C library's. This check is what holds the line.
#
#   cmake -DLAYER=name -DOBJECTS="obj|obj|..." -DROOTS="dir|..." -DSTANDARD="header|..."
#         [-DLIBRARIES="header|..."] [-DARCHIVE=lib.a -DREFUSED_SYMBOLS=regex]
#         [-DLINKS="lib|..." -DREFUSED_LINKS=regex]
#         -DBUILD_DIR=... -DMAKE_PROGRAM=... -DCOMPILER=... -DWORKDIR=... -P IncludeCheck.cmake
#
# An object may include: its own source, what lies under ROOTS (its own layer and platform/), and
# the files the compiler reaches from the headers named in STANDARD and LIBRARIES (the standard
# library; for the core, also the C library's system calls and the libraries it links). ARCHIVE's
# undefined symbols must not match REFUSED_SYMBOLS (demangled names), nor LINKS (the target's link
# libraries) REFUSED_LINKS.
cmake_minimum_required(VERSION 3.25)

foreach(v LAYER OBJECTS ROOTS STANDARD BUILD_DIR MAKE_PROGRAM COMPILER WORKDIR)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "IncludeCheck.cmake needs -D${v}=")
  endif()
endforeach()
string(REPLACE "|" ";" given "${OBJECTS}")
set(objects "")
foreach(obj IN LISTS given)
  cmake_path(SET obj NORMALIZE "${obj}")
  list(APPEND objects ${obj})
endforeach()
string(REPLACE "|" ";" roots "${ROOTS}")
string(REPLACE "|" ";" outside "${STANDARD}|${LIBRARIES}")
list(FILTER outside EXCLUDE REGEX "^$")

# The files the outside headers reach: a probe that includes each of them, its dependencies asked of
# the compiler. The compiler's own C++ library folders are allowed whole (which of their files a
# header reaches depends on the macros it is compiled with).
set(probe ${WORKDIR}/${LAYER}-outside.cpp)
set(text "")
foreach(h IN LISTS outside)
  string(APPEND text "#include <${h}>\n")
endforeach()
file(WRITE ${probe} "${text}")
# With optimisation and the C library's fortified calls, as a release build compiles: those reach more
# of the C library's own headers.
execute_process(COMMAND ${COMPILER} -std=c++20 -O2 -D_FORTIFY_SOURCE=2 -M ${probe} RESULT_VARIABLE rc OUTPUT_VARIABLE made ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the probe of what ${LAYER} may include from outside does not compile:\n${err}")
endif()
string(REPLACE "\\\n" " " made "${made}")
string(REGEX REPLACE "^[^:]*:" "" made "${made}")
string(REGEX MATCHALL "[^ \t\r\n]+" reached "${made}")
set(allowed_files ${reached})
set(allowed_re "^(/usr/include/c\\+\\+/|/usr/include/[^/]+/c\\+\\+/|/usr/lib/gcc/|/usr/lib/llvm-[0-9]+/lib/clang/)")
foreach(r IN LISTS roots)
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" r "${r}")
  string(APPEND allowed_re "|^${r}/")
endforeach()

# The dependency records: one list of files an object.
set(faults "")
set(checked 0)
set(ninja_objects "")
foreach(obj IN LISTS objects)
  if(EXISTS ${obj}.d)
    file(READ ${obj}.d d)
    string(REPLACE "\\\n" " " d "${d}")
    string(REGEX REPLACE "^[^:]*:" "" d "${d}")
    string(REGEX MATCHALL "[^ \t\r\n]+" deps "${d}")
    set(deps_${obj} ${deps})
  else()
    file(RELATIVE_PATH rel ${BUILD_DIR} ${obj})
    list(APPEND ninja_objects ${rel})
  endif()
endforeach()
if(ninja_objects)
  execute_process(COMMAND ${MAKE_PROGRAM} -C ${BUILD_DIR} -t deps ${ninja_objects}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${MAKE_PROGRAM} -t deps failed:\n${err}")
  endif()
  string(REPLACE "\n" ";" lines "${out}")
  set(current "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ].*): #deps [0-9]+, deps mtime [0-9]+ \\(([A-Z]+)\\)")
      set(current ${BUILD_DIR}/${CMAKE_MATCH_1})
      if(NOT CMAKE_MATCH_2 STREQUAL "VALID")
        string(APPEND faults "\n  ${CMAKE_MATCH_1}: its dependency record is ${CMAKE_MATCH_2} (build first)")
      endif()
      set(deps_${current} "")
    elseif(line MATCHES "^    (.+)$" AND current)
      list(APPEND deps_${current} "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()

foreach(obj IN LISTS objects)
  if(NOT DEFINED deps_${obj} OR "${deps_${obj}}" STREQUAL "")
    string(APPEND faults "\n  ${obj}: no dependency record (is it built?)")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  set(first TRUE)
  set(past 0)
  get_filename_component(name ${obj} NAME)
  foreach(f IN LISTS deps_${obj})
    if(first)
      set(first FALSE)
      if(f MATCHES "\\.(cpp|cc|cxx)$")
        continue()  # the object's own source
      endif()
    endif()
    if(f MATCHES "${allowed_re}")
      continue()
    endif()
    list(FIND allowed_files "${f}" at)
    if(at EQUAL -1)
      math(EXPR past "${past} + 1")
      if(past LESS_EQUAL 3)
        string(APPEND faults "\n  ${name} includes ${f}")
      endif()
    endif()
  endforeach()
  if(past GREATER 3)
    math(EXPR more "${past} - 3")
    string(APPEND faults "\n  ${name}: and ${more} more files past the line")
  endif()
endforeach()

if(DEFINED ARCHIVE)
  execute_process(COMMAND nm -C -u ${ARCHIVE} RESULT_VARIABLE rc OUTPUT_VARIABLE syms ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm ${ARCHIVE} failed:\n${err}")
  endif()
  string(REPLACE "\n" ";" syms "${syms}")
  foreach(s IN LISTS syms)
    string(REGEX REPLACE "^ *U " "" s "${s}")
    if(s MATCHES "${REFUSED_SYMBOLS}")
      string(APPEND faults "\n  ${ARCHIVE} calls ${s}")
    endif()
  endforeach()
endif()

# The libraries the layer's target links: none that REFUSED_LINKS names.
if(DEFINED LINKS)
  string(REPLACE "|" ";" links "${LINKS}")
  foreach(l IN LISTS links)
    if(l MATCHES "${REFUSED_LINKS}")
      string(APPEND faults "\n  its target links ${l}")
    endif()
  endforeach()
endif()

if(faults)
  message(FATAL_ERROR "${LAYER} reaches past its line:${faults}\n"
                      "It may include its own layer (${ROOTS}) and the standard library, by paths from its "
                      "include roots (\"platform/Audio.h\"), never relative to the file.")
endif()
message(STATUS "${LAYER}: ${checked} objects include only their layer, platform/ and what they may from outside")
