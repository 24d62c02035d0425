# Installs the build tree into a fresh prefix and runs the package from there
# alone: the extension must find the prefix's libcalfmt and modules (no
# CALFMT_MODULES), and the Python tests pass against it. Run from the prefix:
# the build tree's python/ folder (the ctest directory) holds a calfmt too.
# -DBUILD_DIR -DPREFIX -DPYTHON -DPYTHON_DIR (relative to the prefix) -DTESTS
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install failed:\n${output}")
endif()

set(run ${CMAKE_COMMAND} -E env --unset=CALFMT_MODULES "PYTHONPATH=${PREFIX}/${PYTHON_DIR}" PYTHONDONTWRITEBYTECODE=1)
set(check [=[
import sys, calfmt
prefix = sys.argv[1]
assert calfmt.__file__.startswith(prefix + "/"), calfmt.__file__
print(calfmt.format(['2024-03-07'], 'DTWKDATX'))
with open("/proc/self/maps") as maps:
    libraries = {line.split()[-1] for line in maps if "libcalfmt.so" in line}
assert libraries and all(path.startswith(prefix + "/") for path in libraries), libraries
]=])
execute_process(COMMAND ${run} "${PYTHON}" -c "${check}" "${PREFIX}" WORKING_DIRECTORY "${PREFIX}"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output MATCHES "Thursday, 7 March 2024")
  message(FATAL_ERROR "the installed package failed:\n${output}")
endif()
execute_process(COMMAND ${run} "${PYTHON}" -m pytest -q -p no:cacheprovider "${TESTS}"
  WORKING_DIRECTORY "${PREFIX}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the Python tests failed against ${PREFIX}")
endif()
