# The two commands of the README, `make run` and `make test`, and `make bench`.
# Each installs the packages it needs that are missing, configures and builds
# only what it uses. The sketch reads data/ from its working directory: the
# repository root.
ROOT := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
BENCH_DIR ?= build-bench
JOBS ?= $(shell nproc)

# The tests and benchmarks open full-screen windows and move the pointer, so
# they run on a private X server of their own; REAL_DISPLAY=1 runs them on
# $DISPLAY instead. -noreset: by default Xvfb resets when its last client
# leaves, and a test connecting during the reset fails to open the display.
ifeq ($(REAL_DISPLAY),1)
XRUN :=
else
XRUN := xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
endif

.PHONY: all build build-tests build-asan run test bench clean

all: build

# The sketch alone: no tests, no benchmarks, none of their packages.
build:
	@bash scripts/install-deps run
	cmake -S . -B $(BUILD_DIR) -DBUILD_TESTING=OFF -DRIBBONS_BENCH=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target ribbons

run: build
	@if [ -z "$$DISPLAY" ]; then \
	  echo "make run: the sketch needs a display; run it in a desktop session, or under a virtual one with: xvfb-run -a make run"; \
	  exit 1; \
	fi
	cd $(ROOT) && ./$(BUILD_DIR)/app/ribbons

build-tests:
	@bash scripts/install-deps test
	cmake -S . -B $(BUILD_DIR) -DBUILD_TESTING=ON -DRIBBONS_BENCH=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The whole suite once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer; the sanitizers' options are set on the tests
# themselves (tests/sanitizer/environment.cmake), so ctest alone runs it the same.
build-asan:
	@bash scripts/install-deps test
	cmake -S . -B $(ASAN_DIR) -DRIBBONS_SANITIZE=ON -DBUILD_TESTING=ON -DRIBBONS_BENCH=OFF
	cmake --build $(ASAN_DIR) -j $(JOBS)

test: build-tests build-asan
	$(XRUN) ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	$(XRUN) ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

# Optimised build, then every benchmark in one table (see bench/README.md).
bench:
	@bash scripts/install-deps bench
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DRIBBONS_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS) --target ribbon_bench pacing_probe heavy_frame_probe
	cd $(ROOT) && $(XRUN) ./$(BENCH_DIR)/bench/ribbon_bench

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(BENCH_DIR)
