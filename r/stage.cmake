# The R package from r/: staged with its DESCRIPTION (the project's version),
# built into a source tarball with R CMD build, then checked, tested or
# installed. Run with cmake -P:
#
#   -DACTION=stage    copy the package into <work>/calfmt with its DESCRIPTION (every action does it first)
#   -DACTION=build    stage and build the tarball (the actions below do it first)
#   -DACTION=check    R CMD check --no-manual on the tarball, against this build's libcalfmt;
#                     fails on any ERROR or WARNING
#   -DACTION=test     install into <work>/library against this build's libcalfmt, run the testthat tests
#   -DACTION=install  install into LIBRARY (R's site library) against the libcalfmt installed in
#                     PREFIX, or without PREFIX against this build's
#
#   -DSOURCE_DIR=<source tree> -DWORK_DIR=<folder for the stage, tarball and results>
#   -DBUILD_DIR=<build tree> (check, test; install without PREFIX)  -DPREFIX=... -DLIBRARY=... (install)
#   -DVERSION=x.y.z (else read from the file VERSION)
#   -DR=<R> (else R on the PATH)
cmake_minimum_required(VERSION 3.25)

foreach(required ACTION SOURCE_DIR WORK_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "stage.cmake: -D${required}=... is needed")
  endif()
endforeach()
if(NOT DEFINED R AND NOT ACTION STREQUAL "stage")
  find_program(R NAMES R REQUIRED)
endif()

# The one version of the project, from its file VERSION (as CMakeLists.txt reads it).
if(NOT VERSION)
  file(STRINGS "${SOURCE_DIR}/VERSION" VERSION LIMIT_COUNT 1)
  if(NOT VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "stage.cmake: ${SOURCE_DIR}/VERSION holds '${VERSION}', not MAJOR.MINOR.PATCH")
  endif()
endif()

# Where the package finds libcalfmt: this build's (the header in the source
# tree, the library beside calfmt) or an installed prefix's.
if(ACTION STREQUAL "install" AND PREFIX)
  set(ENV{CALFMT_PREFIX} "${PREFIX}")
  unset(ENV{CALFMT_INCLUDE_DIR})
  unset(ENV{CALFMT_LIB_DIR})
elseif(NOT ACTION MATCHES "^(build|stage)$")
  # The build writes where it puts libcalfmt (r/CMakeLists.txt); the library
  # finds its modules in the build tree it runs from.
  include("${BUILD_DIR}/r/build_paths.cmake" OPTIONAL RESULT_VARIABLE paths)
  if(NOT paths)
    message(FATAL_ERROR "stage.cmake: ${BUILD_DIR} is no configured build tree with libcalfmt (no r/build_paths.cmake)")
  endif()
  set(ENV{CALFMT_INCLUDE_DIR} "${SOURCE_DIR}/include")
  set(ENV{CALFMT_LIB_DIR} "${CALFMT_BUILD_LIB_DIR}")
endif()
# No network, and no files of the user's own R setup: R CMD check looks up
# the repositories' package lists, so its repository is an empty one here.
set(ENV{R_LIBS_USER} "${WORK_DIR}/no-user-library")
set(ENV{_R_CHECK_CRAN_INCOMING_} "false")
set(ENV{_R_CHECK_CRAN_INCOMING_REMOTE_} "false")
file(WRITE "${WORK_DIR}/repository/src/contrib/PACKAGES" "")
file(WRITE "${WORK_DIR}/Rprofile" "options(repos = c(CRAN = 'file://${WORK_DIR}/repository'))\n")
set(ENV{R_PROFILE_USER} "${WORK_DIR}/Rprofile")

set(stage "${WORK_DIR}/calfmt")
file(REMOVE_RECURSE "${stage}")
file(COPY "${SOURCE_DIR}/r/" DESTINATION "${stage}"
  PATTERN "CMakeLists.txt" EXCLUDE PATTERN "stage.cmake" EXCLUDE PATTERN "DESCRIPTION.in" EXCLUDE
  PATTERN "Makevars" EXCLUDE PATTERN "*.o" EXCLUDE PATTERN "*.so" EXCLUDE)
set(CALFMT_VERSION "${VERSION}")
configure_file("${SOURCE_DIR}/r/DESCRIPTION.in" "${stage}/DESCRIPTION" @ONLY)

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${status}): ${command}")
  endif()
endfunction()

if(ACTION STREQUAL "stage")
  message(STATUS "R package calfmt ${VERSION}: staged in ${stage}")
  return()
endif()

set(tarball "${WORK_DIR}/calfmt_${VERSION}.tar.gz")
file(REMOVE "${tarball}")
run("${R}" CMD build --no-build-vignettes calfmt)
message(STATUS "R package: ${tarball}")

if(ACTION STREQUAL "check")
  execute_process(COMMAND "${R}" CMD check --no-manual "${tarball}"
    WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  message("${output}")
  # R CMD check's last line: "Status: OK", "Status: 1 NOTE", "Status: 1 WARNING, ...".
  if(NOT status EQUAL 0 OR NOT output MATCHES "Status: [^\n]*" OR CMAKE_MATCH_0 MATCHES "ERROR|WARNING")
    message(FATAL_ERROR "R CMD check did not pass (${WORK_DIR}/calfmt.Rcheck)")
  endif()
elseif(ACTION STREQUAL "test")
  set(library "${WORK_DIR}/library")
  file(REMOVE_RECURSE "${library}")
  file(MAKE_DIRECTORY "${library}")
  run("${R}" CMD INSTALL --no-test-load "--library=${library}" "${tarball}")
  set(ENV{R_LIBS} "${library}")
  file(WRITE "${WORK_DIR}/run_tests.R"
    "library(testthat)\nlibrary(calfmt)\n"
    "test_dir('${stage}/tests/testthat', reporter = 'summary', stop_on_failure = TRUE)\n")
  run("${R}" --vanilla --quiet --no-echo -f "${WORK_DIR}/run_tests.R")
elseif(ACTION STREQUAL "install")
  if(NOT LIBRARY)
    message(FATAL_ERROR "stage.cmake: -DLIBRARY=<R library folder> is needed")
  endif()
  file(MAKE_DIRECTORY "${LIBRARY}")
  run("${R}" CMD INSTALL "--library=${LIBRARY}" "${tarball}")
  message(STATUS "R package calfmt ${VERSION}: installed in ${LIBRARY}")
elseif(NOT ACTION STREQUAL "build")
  message(FATAL_ERROR "stage.cmake: ACTION is build, check, test or install, not ${ACTION}")
endif()
