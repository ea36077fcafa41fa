# One compile of a one-line source, `#include "HEADER"`, with the include roots of a layer.
# EXPECT=compile: it must compile. EXPECT=refuse: it must fail, and for the one reason that the
# header is not to be found, so that a layer that could reach it is caught.
#   cmake -DCOMPILER=... -DLAYER=name -DINCLUDES="dir|dir|..." -DHEADER=a/B.h -DEXPECT=refuse
#         -DWORKDIR=... [-DIMPLICIT="dir|..."] -P LayerCheck.cmake
# IMPLICIT: the compiler's own include folders, which are left out (it searches them anyway).
cmake_minimum_required(VERSION 3.25)

foreach(v COMPILER LAYER HEADER EXPECT WORKDIR)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "LayerCheck.cmake needs -D${v}=")
  endif()
endforeach()

string(REPLACE "|" ";" dirs "${INCLUDES}")
string(REPLACE "|" ";" implicit "${IMPLICIT}")
list(REMOVE_DUPLICATES dirs)
set(flags)
foreach(d IN LISTS dirs)
  if(NOT d IN_LIST implicit)
    list(APPEND flags "-I${d}")
  endif()
endforeach()
string(MAKE_C_IDENTIFIER "${LAYER}_${HEADER}" stem)
set(source ${WORKDIR}/${stem}.cpp)
file(WRITE ${source} "#include \"${HEADER}\"\n")
# No other flags of the build (sanitizers, warnings): only what decides where includes are found.
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${source}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)

if(EXPECT STREQUAL "compile")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${LAYER} cannot include \"${HEADER}\", which it may:\n${err}")
  endif()
  message(STATUS "${LAYER} includes \"${HEADER}\": compiles, as it should")
elseif(EXPECT STREQUAL "refuse")
  if(rc EQUAL 0)
    message(FATAL_ERROR "${LAYER} can include \"${HEADER}\", which it must not: the layer line is open")
  endif()
  string(FIND "${err}" "${HEADER}: No such file or directory" gcc)
  string(FIND "${err}" "'${HEADER}' file not found" clang)
  if(gcc EQUAL -1 AND clang EQUAL -1)
    message(FATAL_ERROR "${LAYER} including \"${HEADER}\" failed, but not for want of the header:\n${err}")
  endif()
  message(STATUS "${LAYER} includes \"${HEADER}\": refused, as it should be:\n${err}")
else()
  message(FATAL_ERROR "EXPECT is compile or refuse, not ${EXPECT}")
endif()
