"""Where the package finds its modules: only where someone chose, never the
current folder; a module folder that holds a FIFO is an error, not a hang."""
import os
import shutil
import subprocess
import sys

import pytest

import calfmt
from waits import WAIT

SCRIPT = ("import calfmt\ntry:\n    calfmt.format(['2024-03-07T13:00:00'], 'DTWKDATX')\n"
          "except calfmt.CalfmtError as e:\n    print(e.status); print(e)\n")


FIND_MODULES = ("import calfmt, os\ncalfmt.format([1.0], 3)\n"
                "print(next(os.path.dirname(line.split(None, 5)[5].strip()) for line in open('/proc/self/maps')\n"
                "           if line.rstrip().endswith('/calbasic.so')))\n")


def _loaded_modules():
    """The folder a fresh process loads calbasic.so from, as the kernel names it."""
    run = subprocess.run([sys.executable, "-c", FIND_MODULES], capture_output=True, text=True, timeout=WAIT)
    assert run.returncode == 0, run.stderr
    return run.stdout.strip()


def _modules_with_fifo(tmp_path):
    folder = tmp_path / "modules"
    shutil.copytree(_loaded_modules(), folder)
    (folder / "calstmpw.so").unlink()
    os.mkfifo(folder / "calstmpw.so")
    return folder


@pytest.mark.parametrize("name, modules, status, says", [
    ("relative", lambda tmp: "evil", "CALFMT_E_NO_MODULES", '$CALFMT_MODULES is "evil", not an absolute path'),
    ("dot", lambda tmp: ".", "CALFMT_E_NO_MODULES", '$CALFMT_MODULES is ".", not an absolute path'),
    ("fifo", lambda tmp: str(_modules_with_fifo(tmp)), "CALFMT_E_MODULE", "is not a regular file: it is a FIFO"),
])
def test_modules_only_where_chosen(tmp_path, name, modules, status, says):
    env = dict(os.environ, CALFMT_MODULES=modules(tmp_path))
    run = subprocess.run([sys.executable, "-c", SCRIPT], env=env, cwd=tmp_path, capture_output=True, text=True,
                         timeout=WAIT)
    assert run.returncode == 0, run.stderr
    got_status, message = run.stdout.splitlines()[:2]
    assert got_status == status and says in message, run.stdout
