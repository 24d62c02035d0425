# Builds the three modules twice, in two fresh build trees at different
# paths, with the same SOURCE_DATE_EPOCH, and fails unless the two builds give
# byte-identical module files. Run with cmake -P:
#   -DSOURCE_DIR=<source tree> -DWORK_DIR=<scratch directory>
#   -DGENERATOR=<generator> -DC_COMPILER=<cc> -DCXX_COMPILER=<c++> -DBUILD_TYPE=<type>
# Needs no network: nothing is fetched, only the modules are built.
foreach(var SOURCE_DIR WORK_DIR GENERATOR C_COMPILER CXX_COMPILER BUILD_TYPE)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "reproducible_build.cmake needs -D${var}=...")
  endif()
endforeach()

set(epoch 1700000000)
set(modules calbasic calstmpw calstmpd)
# Paths of different lengths, so a path that leaks into a module shows.
set(trees "${WORK_DIR}/one" "${WORK_DIR}/second-tree")

file(REMOVE_RECURSE "${WORK_DIR}")
foreach(tree ${trees})
  file(MAKE_DIRECTORY "${tree}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
            ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${tree}" -G "${GENERATOR}"
            -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
            -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCALFMT_SANITIZE= -DCALFMT_FUZZ=OFF -DCALFMT_BENCH=OFF
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring ${tree} failed:\n${output}")
  endif()
  # The build time in the records is taken at build time, so the build sees the epoch too.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
            ${CMAKE_COMMAND} --build "${tree}" --target ${modules} --parallel 4
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "building ${tree} failed:\n${output}")
  endif()
endforeach()

list(GET trees 0 first)
list(GET trees 1 second)
set(differing "")
foreach(module ${modules})
  set(a "${first}/lib/calfmt/${module}.so")
  set(b "${second}/lib/calfmt/${module}.so")
  if(NOT EXISTS "${a}" OR NOT EXISTS "${b}")
    message(FATAL_ERROR "${module}.so was not built in both trees")
  endif()
  file(SHA256 "${a}" hash_a)
  file(SHA256 "${b}" hash_b)
  if(NOT hash_a STREQUAL hash_b)
    list(APPEND differing ${module})
  endif()
endforeach()
if(differing)
  message(FATAL_ERROR "not byte-identical across the two builds: ${differing}\n"
                      "compare them with: cmp -l ${first}/lib/calfmt/<module>.so ${second}/lib/calfmt/<module>.so")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
message(STATUS "calbasic.so, calstmpw.so and calstmpd.so are byte-identical across two builds")
