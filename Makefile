# Thin wrapper over CMake. `make demo` builds the modules and calfmt and shows
# them at work. `make test` proves behaviour: every suite in the plain build
# and again under address/undefined sanitizers (a few minutes). `make check`
# is `make test` plus the rest, what CI runs: the thread sanitizer build,
# bounded fuzz runs, and the reproducible-build and install tests.

BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE      ?= cmake
CTEST      ?= ctest
PREFIX     ?= /usr/local
# make package and its tests: Debian's tools for .deb files, and pip, venv and
# setuptools for `pip install .`.
PACKAGING_PACKAGES := dpkg-dev debhelper dh-python fakeroot lintian \
              python3-pip python3-venv python3-setuptools python3-wheel
# Debian packages the build and the tests need (all on a fresh machine of this kind);
# the benchmarks add their peers ({fmt}, date, gawk, Miller) and python3 for the reports;
# the Python package needs Debian's python3 with numpy, pandas, Dask and pybind11.
PACKAGES   := cmake make g++ libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev \
              libcli11-dev nlohmann-json3-dev libicu-dev pkgconf \
              libfmt-dev libhowardhinnant-date-dev python3 gawk \
              python3-dev python3-numpy python3-pandas python3-dask python3-distributed pybind11-dev python3-pytest \
              $(PACKAGING_PACKAGES)
# The R package (r/) is built and checked by R itself: R with its development
# files, and testthat for its tests.
R_PACKAGES := r-base-dev r-cran-testthat
PACKAGES   += $(R_PACKAGES)
# Wanted but not needed: bench-batch compares with Miller where it is installed
# and says so where it could not be.
OPTIONAL_PACKAGES := miller
# Benchmark runs: medians of this many repetitions, interleaved at random so a
# drift in the machine's speed touches every benchmark alike.
BENCH_REPS ?= 5
BENCH_MIN_TIME ?= 0.1
# Each benchmark's tables go into this document between its marker lines
# (bench/splice_doc.py); empty leaves it alone.
PERF_DOC ?= docs/performance.md
SPLICE = $(if $(PERF_DOC),python3 bench/splice_doc.py $(PERF_DOC),@true)

.PHONY: all deps build install install-r package demo test check test-plain test-asan test-tsan test-fuzz test-long bench bench-batch bench-python bench-parse bench-r bench-columns fuzz clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Missing Debian packages:$$missing"; \
	    echo "Install them with: sudo apt-get install$$missing"; exit 1; \
	  fi; \
	fi
	@optional=""; for p in $(OPTIONAL_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || optional="$$optional $$p"; \
	done; \
	if [ -n "$$optional" ]; then \
	  if [ "$$(id -u)" = 0 ] && echo "Installing:$$optional" && apt-get update -qq && \
	     DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$optional; then :; \
	  else echo "Not installed:$$optional (optional: bench-batch leaves out what needs them)"; fi; \
	fi

# Configure once per build directory; later runs only build. The benchmarks
# join the tree only when `make bench` asks for them.
$(BUILD)/CMakeCache.txt: | deps
	$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALFMT_BENCH=OFF

build: deps $(BUILD)/CMakeCache.txt
	$(CMAKE) --build $(BUILD) -j $(JOBS)

# Installs the modules, the header, calfmt, its man page, calfmt.pc and the CMake
# package; then the R package into R's site library (R_LIBRARY), linked to
# the libcalfmt just installed, when R is there.
install: build
	$(CMAKE) --install $(BUILD) --prefix $(PREFIX)
	@$(MAKE) --no-print-directory install-r

R          ?= R
R_LIBRARY  ?= $(shell $(R) --vanilla --quiet --no-echo -e 'cat(.Library.site[1])' 2>/dev/null)
R_STAGE     = $(CMAKE) -DSOURCE_DIR=$(CURDIR) -DBUILD_DIR=$(abspath $(BUILD)) -DR=$$(command -v $(R))
install-r:
	@if ! command -v $(R) >/dev/null 2>&1; then \
	  echo "R not found: the R package calfmt is not installed (sudo apt-get install $(R_PACKAGES), then make install-r)"; \
	elif [ -z "$(R_LIBRARY)" ]; then echo "R has no site library: name one with make install-r R_LIBRARY=<folder>"; exit 1; \
	elif ! mkdir -p "$(R_LIBRARY)" 2>/dev/null || [ ! -w "$(R_LIBRARY)" ]; then \
	  echo "R library $(R_LIBRARY) is not writable: run as root, or make install-r R_LIBRARY=<folder of yours>"; exit 1; \
	else $(R_STAGE) -DACTION=install -DPREFIX=$(abspath $(PREFIX)) -DLIBRARY=$(R_LIBRARY) -DWORK_DIR=$(abspath $(BUILD))/r/install -P r/stage.cmake; fi

# Debian packages of this tree in $(PACKAGE_DIR): calfmt (the tool, the
# modules, the ICU plugin, the man page), libcalfmt1, libcalfmt-dev,
# python3-calfmt and r-other-calfmt (the R package), of the version in
# VERSION; then lintian on them.
PACKAGE_DIR ?= build-package
package: deps
	packaging/build-debs.sh $(PACKAGE_DIR) $(JOBS)
	lintian --fail-on error $(PACKAGE_DIR)/*.changes

# Builds quietly, then shows calfmt at work: one date in every format, a few
# formats at every width, a CSV column formatted in batch mode, and texts
# read back to dates.
DEMO_CALFMT := $(BUILD)/bin/calfmt
demo: deps
	@echo "Building (output in $(BUILD)/build.log) ..."
	@mkdir -p $(BUILD)
	@{ [ -f $(BUILD)/CMakeCache.txt ] || $(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALFMT_BENCH=OFF; } >$(BUILD)/build.log 2>&1 \
	 && $(CMAKE) --build $(BUILD) -j $(JOBS) >>$(BUILD)/build.log 2>&1 || { tail -40 $(BUILD)/build.log; exit 1; }
	@echo; echo '$$ calfmt --all 2024-03-07T12:30:00'; $(DEMO_CALFMT) --all 2024-03-07T12:30:00
	@echo; echo '$$ calfmt --widths -f day_month_abbrev_year,3,DTDATE 2024-03-07'
	@$(DEMO_CALFMT) --widths -f day_month_abbrev_year,3,DTDATE 2024-03-07
	@echo; echo '$$ cat examples/orders.csv'; cat examples/orders.csv
	@echo; echo '$$ calfmt -f day_month_year_dot -t , --field 2 --append --header < examples/orders.csv'
	@$(DEMO_CALFMT) -f day_month_year_dot -t , --field 2 --append --header < examples/orders.csv
	@echo; echo "$$ calfmt -f weekday_date --csv --field placed --trim --missing '' examples/orders.csv"
	@$(DEMO_CALFMT) -f weekday_date --csv --field placed --trim --missing '' examples/orders.csv
	@echo; echo '$$ calfmt --locale de_DE -f DTWKDATX 2024-09-26T10:00:00'
	@$(DEMO_CALFMT) --locale de_DE -f DTWKDATX 2024-09-26T10:00:00
	@echo; echo '$$ calfmt --parse -f 3 -w 10 07/03/2024'; $(DEMO_CALFMT) --parse -f 3 -w 10 07/03/2024
	@echo; echo "$$ echo 2005-III | calfmt --parse -f 60 -w 8 --kind    # the third quarter: its first day"
	@echo 2005-III | $(DEMO_CALFMT) --parse -f 60 -w 8 --kind
	@echo; echo "$$ echo 2005-III | calfmt --parse -f 60 -w 8 --to 32   # ... shown as a quarter"
	@echo 2005-III | $(DEMO_CALFMT) --parse -f 60 -w 8 --to 32
	@echo; echo '$$ calfmt -f 1 --csv --field 2 --header examples/orders.csv | calfmt --parse -f 1 --csv --field 2 --header'
	@$(DEMO_CALFMT) -f 1 --csv --field 2 --header examples/orders.csv | $(DEMO_CALFMT) --parse -f 1 --csv --field 2 --header
	@echo; echo "More: $(DEMO_CALFMT) --help, --list, and man docs/calfmt.1"

# Tests that take long and prove no behaviour of a routine carry the ctest
# label "long" (two fresh builds compared byte for byte, the installed tree
# used by an example host): `make check` runs them, `make test` leaves them out.
test: test-plain test-asan

check: test test-long test-tsan test-fuzz

# The plain tree leaves the benchmarks out (after `make bench` turned them on,
# it is configured again without them).
test-plain: deps $(BUILD)/CMakeCache.txt
	@if grep -q '^CALFMT_BENCH:BOOL=ON' $(BUILD)/CMakeCache.txt; then $(CMAKE) -S . -B $(BUILD) -DCALFMT_BENCH=OFF >/dev/null; fi
	$(CMAKE) --build $(BUILD) -j $(JOBS)
	$(CTEST) --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE long

# The packaging tests build on JOBS cores (CALFMT_JOBS), one at a time.
test-long: test-plain
	CALFMT_JOBS=$(JOBS) $(CTEST) --test-dir $(BUILD) --output-on-failure -j $(JOBS) -L long

# The same tests with sanitizers. A Debug build: it compiles much faster than
# an optimised one. CALFMT_TEST_STRIDE thins the golden digest's grid of days
# (the plain run renders all of it and checks the digests; here every width
# and kind of value is still met under the sanitizers).
SANITIZED_TESTS := CALFMT_TEST_STRIDE=8
test-asan: deps
	$(CMAKE) -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCALFMT_BENCH=OFF -DCALFMT_SANITIZE="address;undefined"
	$(CMAKE) --build build-asan -j $(JOBS)
	$(SANITIZED_TESTS) $(CTEST) --test-dir build-asan --output-on-failure -j $(JOBS) -LE long

test-tsan: deps
	$(CMAKE) -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DCALFMT_BENCH=OFF -DCALFMT_SANITIZE=thread
	$(CMAKE) --build build-tsan -j $(JOBS)
	$(SANITIZED_TESTS) $(CTEST) --test-dir build-tsan --output-on-failure -j $(JOBS) -LE long

# Short bounded runs of every fuzz target over its seeds: with address and
# undefined sanitizers, and plain, where the guard pages alone catch a stray access.
FUZZ_CONFIG := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALFMT_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCALFMT_FUZZ=ON
# Only the fuzz targets are built there: the suites run in the trees above.
test-fuzz: deps
	$(CMAKE) -S . -B build-fuzz $(FUZZ_CONFIG)
	$(CMAKE) --build build-fuzz -j $(JOBS) --target calfmt_fuzz_targets
	$(CTEST) --test-dir build-fuzz --output-on-failure -j $(JOBS) -L fuzz
	$(CMAKE) -S . -B build-fuzz-plain $(FUZZ_CONFIG) -DCALFMT_FUZZ_SANITIZE=
	$(CMAKE) --build build-fuzz-plain -j $(JOBS) --target calfmt_fuzz_targets
	$(CTEST) --test-dir build-fuzz-plain --output-on-failure -j $(JOBS) -L fuzz

# Long runs: every target (or those named in FUZZ_TARGETS, e.g. "batch") on
# all cores (FUZZ_JOBS) until FUZZ_RUNS inputs or FUZZ_SECONDS have passed.
# New inputs gather in build-fuzz/fuzz/corpus/, a crash is left as build-fuzz/fuzz/crash-<hash>: fix it, then commit the
# input under fuzz/corpus/<target>/ so every later run replays it.
FUZZ_JOBS    ?= $(shell nproc)
FUZZ_RUNS    ?= 10000000
FUZZ_SECONDS ?= 0
FUZZ_TARGETS ?= $(patsubst fuzz/%_fuzz.cpp,%,$(wildcard fuzz/*_fuzz.cpp))
fuzz: deps
	$(CMAKE) -S . -B build-fuzz $(FUZZ_CONFIG)
	$(CMAKE) --build build-fuzz -j $(JOBS) --target calfmt_fuzz_targets
	@for name in $(FUZZ_TARGETS); do \
	  target=build-fuzz/fuzz/$${name}_fuzz; mkdir -p build-fuzz/fuzz/corpus/$$name; \
	  echo "== $$name: $(FUZZ_RUNS) inputs on $(FUZZ_JOBS) workers"; \
	  CALFMT_MODULES=$(CURDIR)/build-fuzz/lib/calfmt $$target -fork=$(FUZZ_JOBS) -runs=$(FUZZ_RUNS) \
	    -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build-fuzz/fuzz/ -print_final_stats=1 -close_fd_mask=2 \
	    build-fuzz/fuzz/corpus/$$name fuzz/corpus/$$name || exit 1; \
	done

# Every routine at its default and widest width, its floor and the peers, in
# one run; then the tables (build/bench/report.md, and in $(PERF_DOC)) and the plot.
bench: deps $(BUILD)/CMakeCache.txt
	$(CMAKE) -S . -B $(BUILD) -DCALFMT_BENCH=ON > /dev/null
	$(CMAKE) --build $(BUILD) -j $(JOBS)
	$(BUILD)/bench/format_bench --benchmark_repetitions=$(BENCH_REPS) --benchmark_report_aggregates_only=true \
	  --benchmark_enable_random_interleaving=true --benchmark_min_time=$(BENCH_MIN_TIME) \
	  --benchmark_out=$(BUILD)/bench/format_bench.json --benchmark_out_format=json
	python3 bench/report.py $(BUILD)/bench/format_bench.json \
	  --markdown $(BUILD)/bench/report.md --svg $(if $(PERF_DOC),docs,$(BUILD)/bench)/cost_per_value.svg
	$(SPLICE) format_bench $(BUILD)/bench/report.md

# calfmt on 1 million dates (plain and as a CSV column) against GNU date -f and
# gawk, and on a CSV with a header (plain and quoted) against Miller, outputs
# compared byte for byte; 10 million for time and peak memory.
BATCH_VALUES ?= 1000000
BATCH_LARGE  ?= 10000000
bench-batch: build
	python3 bench/batch.py $(BUILD)/bin/calfmt $(BUILD)/bench/batch --values $(BATCH_VALUES) \
	  --large $(BATCH_LARGE) --markdown $(BUILD)/bench/batch.md
	$(SPLICE) batch $(BUILD)/bench/batch.md

# calfmt.format on 1 and 10 million values against pandas' .dt.strftime, a
# strftime loop and numpy's datetime_as_string, outputs compared first; time
# and peak memory, one thread and PYTHON_THREADS. The interpreter is the one
# the package was built for.
PYTHON_THREADS ?= 8
bench-python: build
	@mkdir -p $(BUILD)/bench
	$$(sed -n 's/^CALFMT_PYTHON_USED:INTERNAL=//p' $(BUILD)/CMakeCache.txt) bench/python_bench.py $(BUILD)/python \
	  --values $(BATCH_VALUES) --large $(BATCH_LARGE) --threads $(PYTHON_THREADS) --markdown $(BUILD)/bench/python.md
	$(SPLICE) python $(BUILD)/bench/python.md

# Reading texts back: the parser per text against the render and against
# strptime + timegm and date::parse (build/bench/parse_bench.json), then
# BATCH_VALUES dd/mm/yyyy and ddMMMyyyy texts through calfmt.parse and
# calfmt --parse against pandas' to_datetime with a format, days compared
# first (build/bench/parse_batch.md).
bench-parse: deps $(BUILD)/CMakeCache.txt
	$(CMAKE) -S . -B $(BUILD) -DCALFMT_BENCH=ON > /dev/null
	$(CMAKE) --build $(BUILD) -j $(JOBS)
	$(BUILD)/bench/parse_bench --benchmark_repetitions=$(BENCH_REPS) --benchmark_report_aggregates_only=true \
	  --benchmark_enable_random_interleaving=true --benchmark_min_time=$(BENCH_MIN_TIME) \
	  --benchmark_out=$(BUILD)/bench/parse_bench.json --benchmark_out_format=json
	$$(sed -n 's/^CALFMT_PYTHON_USED:INTERNAL=//p' $(BUILD)/CMakeCache.txt) bench/parse_batch.py $(BUILD)/python \
	  $(BUILD)/bin/calfmt $(BUILD)/bench/parse --values $(BATCH_VALUES) --threads $(PYTHON_THREADS) \
	  --markdown $(BUILD)/bench/parse_batch.md
	$(SPLICE) parse_batch $(BUILD)/bench/parse_batch.md

# The R package on BATCH_VALUES dates of 1900-2099: cf_format against
# format(d, "%d/%m/%Y") and cf_parse against as.Date(x, "%d/%m/%Y"),
# outputs compared first, medians of R_BENCH_RUNS runs (bench/r_bench.R).
R_BENCH_RUNS ?= 5
bench-r: build
	@mkdir -p $(BUILD)/bench
	$(R_STAGE) -DACTION=install -DLIBRARY=$(abspath $(BUILD))/r/bench/library -DWORK_DIR=$(abspath $(BUILD))/r/bench -P r/stage.cmake
	R_LIBS=$(BUILD)/r/bench/library $(R) --vanilla --quiet --no-echo -f bench/r_bench.R --args --values $(BATCH_VALUES) \
	  --runs $(R_BENCH_RUNS) --threads $(PYTHON_THREADS) --markdown $(BUILD)/bench/r.md
	$(SPLICE) r $(BUILD)/bench/r.md

# calfmt's column doors against the column engines DuckDB and Polars (their
# Node packages, installed by npm into the build tree from
# bench/columns/package-lock.json): libcalfmt's column call (whole and in
# blocks of 4,096), the Python package ('S', 'U', Series) and calfmt's batch
# path, rendering dd/mm/yyyy, yyyy-mm-dd, ddMMMyyyy and the weekday date and
# reading dd/mm/yyyy and ddMMMyyyy back, on COLUMNS_VALUES values and
# COLUMNS_THREADS threads; results compared before anything is timed, then
# COLUMNS_ROUNDS interleaved rounds and their medians (build/bench/columns.md,
# in $(PERF_DOC), and docs/columns.svg). Some 15 minutes on an idle machine;
# QUICK=1 tries it in a few: 1 million values, three rounds.
COLUMNS_VALUES  ?= $(if $(QUICK),1000000,1000000 10000000)
COLUMNS_THREADS ?= 1 8
COLUMNS_ROUNDS  ?= $(if $(QUICK),3,5)
COLUMNS_NPM     := $(BUILD)/bench/columns
$(COLUMNS_NPM)/node_modules/.package-lock.json: bench/columns/package.json bench/columns/package-lock.json
	@command -v node >/dev/null && command -v npm >/dev/null || \
	  { echo "bench-columns: needs Node.js 20 or later and npm (Debian: apt-get install nodejs npm)"; exit 1; }
	@mkdir -p $(COLUMNS_NPM)
	cp bench/columns/package.json bench/columns/package-lock.json $(COLUMNS_NPM)/
	@cd $(COLUMNS_NPM) && npm ci --prefer-offline --no-audit --no-fund --loglevel=error \
	  --fetch-retries=1 --fetch-timeout=60000 || \
	  { echo "bench-columns: npm could not install DuckDB and Polars into $(COLUMNS_NPM)" \
	         "(is the npm registry reachable? nothing else was changed)"; rm -rf $(COLUMNS_NPM)/node_modules; exit 1; }

bench-columns: deps $(BUILD)/CMakeCache.txt $(COLUMNS_NPM)/node_modules/.package-lock.json
	$(CMAKE) -S . -B $(BUILD) -DCALFMT_BENCH=ON > /dev/null
	$(CMAKE) --build $(BUILD) -j $(JOBS)
	$$(sed -n 's/^CALFMT_PYTHON_USED:INTERNAL=//p' $(BUILD)/CMakeCache.txt) bench/columns.py $(BUILD)/bench/columns_driver \
	  $(BUILD)/bin/calfmt $(BUILD)/python $(COLUMNS_NPM)/node_modules $(BUILD)/bench/columns/data \
	  --values $(COLUMNS_VALUES) --threads $(COLUMNS_THREADS) --rounds $(COLUMNS_ROUNDS) \
	  --markdown $(BUILD)/bench/columns.md --svg $(if $(PERF_DOC),docs,$(BUILD)/bench)/columns.svg
	$(SPLICE) columns $(BUILD)/bench/columns.md

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz build-fuzz-plain build-package build-pip

# ---- The SQL doors (sql/): a PostgreSQL extension and a SQLite loadable extension ----
# Their Debian packages join `make deps`. `make install` also puts the
# PostgreSQL extension where pg_config says (outside PREFIX; it finds
# libcalfmt in PREFIX's lib folder), or says why it could not. `make
# bench-sql` measures both on BATCH_VALUES dates (docs/performance.md).
PACKAGES += postgresql-15 postgresql-server-dev-15 libsqlite3-dev sqlite3
SQL_BENCH_RUNS ?= 5
.PHONY: install-sql bench-sql
install: install-sql
install-sql: build
	@if ! grep -q '^CALFMT_POSTGRESQL:INTERNAL=ON' $(BUILD)/CMakeCache.txt; then \
	  echo "PostgreSQL extension: not installed, not built (no pg_config with server headers: make deps installs postgresql-server-dev-15)"; \
	elif pkglibdir=$$("$$(sed -n 's/^CALFMT_PG_CONFIG:FILEPATH=//p' $(BUILD)/CMakeCache.txt)" --pkglibdir) && \
	     [ ! -w "$$pkglibdir" ] && [ -z "$$DESTDIR" ]; then \
	  echo "PostgreSQL extension: not installed, $$pkglibdir is not writable (make install as root, or DESTDIR=...)"; \
	else \
	  $(CMAKE) -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null && \
	  $(CMAKE) --build $(BUILD) -j $(JOBS) --target calfmt_postgresql calfmt_postgresql_scripts && \
	  $(CMAKE) --install $(BUILD) --component postgresql; \
	fi
bench-sql: build
	/usr/bin/python3 bench/sql_bench.py $(BUILD) --values $(BATCH_VALUES) --runs $(SQL_BENCH_RUNS) \
	  --markdown $(BUILD)/bench/sql.md
	$(SPLICE) sql $(BUILD)/bench/sql.md
