#!/bin/bash
# Starts a server of its own with the build's extension, runs the pytest
# suite against it, then again the tests of parallel plans, the quick start
# and a locale with the extension preloaded into the postmaster, and stops
# the server whatever the outcome.
#   run_tests.sh PG_CONFIG EXTENSION_DIR CALFMT PYTHON TESTS_DIR [pytest arguments]
# CALFMT is the build's calfmt, whose output the tests compare with.
set -euo pipefail
pg_config=$1 extension_dir=$2 cli=$3 python=$4 tests=$5
shift 5
here=$(cd "$(dirname "$0")/.." && pwd)
# ctest ends a test that runs past its TIMEOUT with a signal no trap sees,
# which would leave the server running: pytest is stopped before that
# (CALFMT_PG_TEST_SECONDS, counted from here), so the trap below always
# stops it.
deadline=$((SECONDS + ${CALFMT_PG_TEST_SECONDS:-270}))
dir=$(mktemp -d "${TMPDIR:-/tmp}/calfmt-pg.XXXXXX")
trap '"$here/scratch_server.sh" stop "$dir" "$pg_config"' EXIT
trap 'exit 130' INT TERM HUP
settings=$("$here/scratch_server.sh" start "$dir" "$extension_dir" "$pg_config")
while IFS= read -r line; do export "${line?}"; done <<<"$settings"
export CALFMT_PSQL="$("$pg_config" --bindir)/psql" CALFMT_CLI="$cli"
pytest() {
  local left=$((deadline - SECONDS))
  timeout $((left > 1 ? left : 1)) "$python" -m pytest -q -p no:cacheprovider "$tests" "$@"
}
pytest "$@"
"$here/scratch_server.sh" preload "$dir" on "$pg_config"
CALFMT_PG_PRELOADED="$dir/data/postmaster.pid" pytest -k "preload or parallel or quick_start or locale" "$@"
