# Installs the build into a fresh prefix and uses it as a host author would:
# calfmt from the install tree, the C example built with find_package(calfmt),
# and the same source compiled with the flags pkg-config gives.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DC_COMPILER=... -P install_test.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")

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
foreach(file include/calfmt/calfmt.h bin/calfmt share/man/man1/calfmt.1)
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
run("${C_COMPILER}" -std=c11 -Wall -Wextra -pedantic -Werror ${cflags} "${SOURCE_DIR}/examples/minimal_host.c"
    -o "${WORK_DIR}/minimal_host_pc" ${libs} -lm)
run("${WORK_DIR}/minimal_host_pc" "${moduledir}" 42)
expect("example built with pkg-config, slot 42" "2024-03-07\n")
