# calfmt_test_timeout(TEST SECONDS): the test's TIMEOUT, handed to the test
# as CALFMT_TEST_TIMEOUT too, so that its own waits on child processes,
# workers and clusters (hang guards, never timings) give up no sooner than
# ctest would on a busy machine.
function(calfmt_test_timeout test seconds)
  set_property(TEST ${test} PROPERTY TIMEOUT ${seconds})
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT CALFMT_TEST_TIMEOUT=${seconds})
endfunction()
