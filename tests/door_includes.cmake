# A door compiles with lib/'s interface and fails on an include that reaches
# past lib/ into host/ or parse/ (or into a header of lib/'s own that does).
#   -DCXX=compiler -DINCLUDES=dir|dir|... (the door's include folders) -DWORK_DIR=scratch
string(REPLACE "|" ";" include_dirs "${INCLUDES}")
list(REMOVE_ITEM include_dirs /usr/include /usr/local/include)  # the compiler's own
list(REMOVE_DUPLICATES include_dirs)
set(flags -std=c++20 -fsyntax-only)
foreach(dir IN LISTS include_dirs)
  list(APPEND flags "-I${dir}")
endforeach()
file(MAKE_DIRECTORY "${WORK_DIR}")

function(compile header result output)
  string(MAKE_C_IDENTIFIER "${header}" name)
  set(source "${WORK_DIR}/${name}.cpp")
  file(WRITE "${source}" "#include \"${header}\"\n")
  execute_process(COMMAND "${CXX}" ${flags} "${source}" RESULT_VARIABLE code ERROR_VARIABLE error OUTPUT_QUIET)
  set(${result} "${code}" PARENT_SCOPE)
  set(${output} "${error}" PARENT_SCOPE)
endfunction()

foreach(header lib/formatter.h lib/formats.h lib/parsing.h lib/renderer.h lib/values.h lib/module_report.h
               core/format_catalog_json.h calfmt/libcalfmt.h)
  compile("${header}" code error)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "a door cannot include ${header}:\n${error}")
  endif()
endforeach()
foreach(header host/host.h host/loader.h host/char_code.h parse/parser.h lib/names.h lib/modules.h)
  compile("${header}" code error)
  if(code EQUAL 0 OR NOT error MATCHES "(host|parse)/[a-z_]+\\.h: No such file")
    message(FATAL_ERROR "a door includes ${header} (it must not see host/ or parse/):\n${error}")
  endif()
endforeach()
