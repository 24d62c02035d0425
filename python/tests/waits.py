"""How long a test waits on a child process, a worker or a cluster before it
calls it hung. A hang guard, never a timing: a busy machine (a load of
twenty on two cores) can take minutes to start a Python that imports numpy.
ctest hands each test its own TIMEOUT in CALFMT_TEST_TIMEOUT, so no wait
gives up before the runner would; run by hand, ten minutes."""
import os

WAIT = float(os.environ.get("CALFMT_TEST_TIMEOUT") or 600)
