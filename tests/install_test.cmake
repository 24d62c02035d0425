# Installs the build into a fresh prefix and uses it as a host author would:
# calfmt from the install tree, the C example built with find_package(calfmt),
# the same source compiled with the flags pkg-config gives and serving every
# slot as calfmt does, the pkg-config paths and the format catalogue.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DC_COMPILER=... -P install_test.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
# Given as a user may type it: the pkg-config file still names clean paths.
file(MAKE_DIRECTORY "${WORK_DIR}/stage")
set(prefix "${WORK_DIR}/stage/..//prefix/")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect what want)
  if(NOT out STREQUAL want)
    message(FATAL_ERROR "${what}: got \"${out}\", want \"${want}\"")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")
foreach(file include/calfmt/calfmt.h include/calfmt/formats.h bin/calfmt share/man/man1/calfmt.1)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# calfmt finds the modules in its own install tree; the build tree is out of reach.
run(${CMAKE_COMMAND} -E env --unset=CALFMT_MODULES --unset=CALFMT_MODULE_DIR
    "${prefix}/bin/calfmt" -f 3 2024-03-07)
expect("installed calfmt" "07/03/2024\n")
# --locale loads ICU through the plugin of the install tree.
run(${CMAKE_COMMAND} -E env --unset=CALFMT_MODULES --unset=CALFMT_MODULE_DIR
    "${prefix}/bin/calfmt" --locale fr_FR -f 1 2024-02-07)
expect("installed calfmt with --locale" "07-FÉV-2024\n")

# Run by name through PATH from another folder, as users run it: it finds its
# own install tree from where it is, not from the current folder.
file(MAKE_DIRECTORY "${WORK_DIR}/elsewhere")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=CALFMT_MODULES --unset=CALFMT_ICU_PLUGIN
    "PATH=${prefix}/bin:$ENV{PATH}" calfmt --locale de_DE -f 1 2024-03-07
  WORKING_DIRECTORY "${WORK_DIR}/elsewhere" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "installed calfmt through PATH failed (${rc}): ${err}")
endif()
expect("installed calfmt through PATH" "07-MÄR-2024\n")

# A copy of the installed calfmt with nothing beside it loads nothing from the
# build tree (still in place): no file installed holds a path of it. The
# message names no module folder or plugin of the tree (lib/calfmt, libexec/calfmt).
file(MAKE_DIRECTORY "${WORK_DIR}/alone/bin")
file(COPY "${prefix}/bin/calfmt" DESTINATION "${WORK_DIR}/alone/bin")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=CALFMT_MODULES "${WORK_DIR}/alone/bin/calfmt" -f 3 2024-03-07
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${err}" "${BUILD_DIR}/lib" build_modules_named)
if(NOT rc EQUAL 1 OR NOT err MATCHES "cannot find the modules" OR NOT build_modules_named EQUAL -1)
  message(FATAL_ERROR "a lone copy of the installed calfmt: exit ${rc}, \"${out}\", \"${err}\"")
endif()
# The install prefix lies in the build tree here: a file may name the prefix
# (the pkg-config file does), nothing else of the tree.
file(GLOB_RECURSE installed LIST_DIRECTORIES false "${prefix}/*")
foreach(file ${installed})
  foreach(path "${BUILD_DIR}" "${WORK_DIR}")
    execute_process(COMMAND grep -a -o -F "${path}" "${file}" COMMAND wc -l OUTPUT_VARIABLE count_${path})
  endforeach()
  if(NOT "${count_${BUILD_DIR}}" STREQUAL "${count_${WORK_DIR}}")
    message(FATAL_ERROR "${file} holds a path of the build tree ${BUILD_DIR}")
  endif()
endforeach()

# find_package(calfmt): the example, with the module directory from the package.
run(${CMAKE_COMMAND} -S "${SOURCE_DIR}/examples" -B "${WORK_DIR}/examples"
    "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_C_COMPILER=${C_COMPILER}")
run(${CMAKE_COMMAND} --build "${WORK_DIR}/examples")
run("${WORK_DIR}/examples/minimal_host")
expect("example built with find_package" "07/03/2024\n")

# pkg-config: flags and the module directory.
set(ENV{PKG_CONFIG_PATH} "")
file(GLOB_RECURSE pc_file "${prefix}/*/calfmt.pc")
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
set(ENV{PKG_CONFIG_PATH} "${pc_dir}")
run(pkg-config --cflags calfmt)
string(STRIP "${out}" cflags)
separate_arguments(cflags UNIX_COMMAND "${cflags}")
run(pkg-config --libs calfmt)
string(STRIP "${out}" libs)
separate_arguments(libs UNIX_COMMAND "${libs}")
run(pkg-config --variable=moduledir calfmt)
string(STRIP "${out}" moduledir)
# A clean absolute path, no "..", "//" or "." steps, that holds the modules and the catalogue.
cmake_path(NORMAL_PATH moduledir OUTPUT_VARIABLE normal_moduledir)
if(NOT IS_ABSOLUTE "${moduledir}" OR NOT moduledir STREQUAL normal_moduledir OR moduledir MATCHES "//|/\\.|/$")
  message(FATAL_ERROR "pkg-config moduledir is not a clean path: ${moduledir}")
endif()
if(NOT EXISTS "${moduledir}/calbasic.so")
  message(FATAL_ERROR "pkg-config moduledir ${moduledir} holds no calbasic.so")
endif()
run(pkg-config --variable=formats calfmt)
string(STRIP "${out}" formats)
if(NOT formats STREQUAL "${moduledir}/formats.json" OR NOT EXISTS "${formats}")
  message(FATAL_ERROR "pkg-config formats: got \"${formats}\", want ${moduledir}/formats.json")
endif()
run(pkg-config --libs calfmt)
string(STRIP "${out}" out)
expect("pkg-config --libs" "-ldl")
run("${C_COMPILER}" -std=c11 -Wall -Wextra -pedantic -Werror ${cflags} "${SOURCE_DIR}/examples/minimal_host.c"
    -o "${WORK_DIR}/minimal_host_pc" ${libs} -lm)
run("${WORK_DIR}/minimal_host_pc" "${moduledir}" 42)
expect("example built with pkg-config, slot 42" "2024-03-07\n")

# The catalogue installed beside the modules says what calfmt --list --json
# says of every format (both come from the host's one table).
file(READ "${moduledir}/formats.json" catalogue)
run(${CMAKE_COMMAND} -E env --unset=CALFMT_MODULES "${prefix}/bin/calfmt" --list --json)
set(listed "${out}")
string(JSON count LENGTH "${catalogue}")
string(JSON listed_count LENGTH "${listed}")
if(NOT count EQUAL 66 OR NOT listed_count EQUAL count)
  message(FATAL_ERROR "formats.json holds ${count} formats, calfmt --list ${listed_count}; want 66")
endif()
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  foreach(key module slot name unit min_width max_width min_decimals max_decimals default_width)
    string(JSON want GET "${listed}" ${i} ${key})
    string(JSON got GET "${catalogue}" ${i} ${key})
    if(NOT got STREQUAL want)
      message(FATAL_ERROR "formats.json entry ${i} ${key}: got \"${got}\", calfmt --list says \"${want}\"")
    endif()
  endforeach()
endforeach()

# The example serves every slot as calfmt does: the same text at the default
# width for days across the range, its edges, one beyond it and a missing value.
set(days 23442 0 -138061 6589335 -138062 . 23442.7 -1.5 8821 15000 23496 23525 23556)
foreach(slot RANGE 1 64)
  # Both exit 1 for the day beyond the range; only the texts are compared.
  execute_process(COMMAND "${WORK_DIR}/examples/minimal_host" "${moduledir}" ${slot} ${days}
    OUTPUT_VARIABLE from_example ERROR_QUIET)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=CALFMT_MODULES "${prefix}/bin/calfmt" -f ${slot} ${days}
    OUTPUT_VARIABLE from_calfmt ERROR_QUIET)
  if(NOT from_example STREQUAL from_calfmt)
    message(FATAL_ERROR "slot ${slot}: minimal_host gives\n${from_example}calfmt gives\n${from_calfmt}")
  endif()
endforeach()
