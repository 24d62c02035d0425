# Thin wrapper over CMake. `make demo` builds everything and shows the
# modules at work; `make test` builds and runs every test: the plain build,
# the address/undefined and thread sanitizer builds, and short fuzz runs.

BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE      ?= cmake
CTEST      ?= ctest
# Debian packages the build and the tests need (all on a fresh machine of this kind);
# the benchmarks add their peers ({fmt}, date) and python3 for the report.
PACKAGES   := cmake make g++ libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev \
              libfmt-dev libhowardhinnant-date-dev python3
# Benchmark runs: medians of this many repetitions, interleaved at random so a
# drift in the machine's speed touches every benchmark alike.
BENCH_REPS ?= 5
BENCH_MIN_TIME ?= 0.1

.PHONY: all deps build demo test test-plain test-asan test-tsan test-fuzz bench fuzz clean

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

# Configure once per build directory; later runs only build.
$(BUILD)/CMakeCache.txt: | deps
	$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	$(CMAKE) --build $(BUILD) -j $(JOBS)

demo: build
	@if [ -x $(BUILD)/tools/calfmt ]; then $(BUILD)/tools/calfmt demo; \
	 else $(BUILD)/tools/calfmt-modules; fi

test: test-plain test-asan test-tsan test-fuzz

test-plain: build
	$(CTEST) --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests with sanitizers. The reproducible-build check is a plain-build matter.
test-asan: deps
	$(CMAKE) -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCALFMT_BENCH=OFF -DCALFMT_SANITIZE="address;undefined"
	$(CMAKE) --build build-asan -j $(JOBS)
	$(CTEST) --test-dir build-asan --output-on-failure -j $(JOBS) -LE reproducible

test-tsan: deps
	$(CMAKE) -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DCALFMT_BENCH=OFF -DCALFMT_SANITIZE=thread
	$(CMAKE) --build build-tsan -j $(JOBS)
	$(CTEST) --test-dir build-tsan --output-on-failure -j $(JOBS) -LE reproducible

# Short bounded runs of every fuzz target over its seeds.
test-fuzz: deps
	$(CMAKE) -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALFMT_BENCH=OFF \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCALFMT_FUZZ=ON
	$(CMAKE) --build build-fuzz -j $(JOBS)
	$(CTEST) --test-dir build-fuzz --output-on-failure -L fuzz

# Every routine at its default and widest width, its floor and the peers, in
# one run; then the tables (build/bench/report.md) and the plot (.svg).
bench: deps $(BUILD)/CMakeCache.txt
	$(CMAKE) -S . -B $(BUILD) -DCALFMT_BENCH=ON > /dev/null
	$(CMAKE) --build $(BUILD) -j $(JOBS)
	$(BUILD)/bench/format_bench --benchmark_repetitions=$(BENCH_REPS) --benchmark_report_aggregates_only=true \
	  --benchmark_enable_random_interleaving=true --benchmark_min_time=$(BENCH_MIN_TIME) \
	  --benchmark_out=$(BUILD)/bench/format_bench.json --benchmark_out_format=json
	python3 bench/report.py $(BUILD)/bench/format_bench.json \
	  --markdown $(BUILD)/bench/report.md --svg $(BUILD)/bench/cost_per_value.svg

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz
