# The two commands of the README: `make run` and `make test`. Both install
# what is missing, configure and build first.
# The sketch reads data/ from its working directory: the repository root.
ROOT := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
BENCH_DIR ?= build-bench
JOBS ?= $(shell nproc)
# Tests need an X server; start a private one when there is no display.
# -noreset: by default Xvfb resets when its last client leaves, and a test
# connecting during the reset fails to open the display.
XRUN := $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")

.PHONY: all deps build build-asan run test bench clean

all: build

deps:
	@bash scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ]; then \
	  echo "make run: the sketch needs a display; run it in a desktop session, or under a virtual one with: xvfb-run -a make run"; \
	  exit 1; \
	fi
	cd $(ROOT) && ./$(BUILD_DIR)/app/ribbons

# The whole suite once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (the benchmarks left out: they measure nothing
# under a sanitizer). Any report fails the test that made it, and so does a
# leak, except what the libraries under the program leave behind: those are
# named in tests/sanitizer/lsan.supp. The table of suppressions that matched is
# not printed at exit: the end-to-end tests hold the sketch's stderr to its
# own log lines.
# intercept_tls_get_addr=0: GCC 12's runtime guesses the extent of a dynamic
# TLS block from a header that today's glibc no longer writes. When Mesa's
# driver (loaded with dlopen) gets its block at 16 bytes into a page, which
# happens in some runs and not others, the guess gives a range from 0x8cc
# upwards and the leak check at exit dies reading it ("Tracer caught signal
# 11"). With the interception off, dynamic TLS is not scanned for pointers;
# none of our code keeps any there.
SANITIZER_ENV := \
  ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:intercept_tls_get_addr=0 \
  LSAN_OPTIONS=suppressions=$(ROOT)/tests/sanitizer/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

build-asan: deps
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRIBBONS_SANITIZE=ON -DRIBBONS_BENCH=OFF
	cmake --build $(ASAN_DIR) -j $(JOBS)

test: build build-asan
	$(XRUN) ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	$(SANITIZER_ENV) $(XRUN) ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

# Optimised build, then every benchmark in one table (see README, Performance).
bench: deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_DIR) -j $(JOBS) --target ribbon_bench pacing_probe heavy_frame_probe
	cd $(ROOT) && $(XRUN) ./$(BENCH_DIR)/bench/ribbon_bench

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(BENCH_DIR)
