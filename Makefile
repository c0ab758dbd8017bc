# Thin wrapper over CMake. Every target first installs the Debian packages
# that are missing (scripts/install-deps is a no-op when all are there).
BUILD        ?= build
SAN_BUILD    ?= build-asan
FUZZ_BUILD   ?= build-fuzz
JOBS         ?= $(shell nproc)
FUZZ_SECONDS ?= 60
SMOKE_SECONDS ?= 20
CMAKE_FLAGS  ?=
PREFIX       ?= /usr/local
FUZZ_TARGETS := format_fuzz settings_fuzz biglist_fuzz code_tokens_fuzz code_tokens_diff_fuzz

CONFIGURE = cmake -G Ninja -Wno-dev >/dev/null

.PHONY: all deps build run test unit-test sanitize-test fuzz fuzz-smoke fuzz-build \
        corpus-check corpus-known compile-check compile-known bench install clean

all: build

deps:
	@scripts/install-deps

build: deps
	@$(CONFIGURE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/korvelin

# Every test: the unit and window tests, the same engine, line store and
# command-line tests under the sanitizers, a short fuzzing run of each
# target, the checks over the FPC and Lazarus sources and the compile check.
test: unit-test sanitize-test fuzz-smoke corpus-check compile-check

unit-test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

sanitize-test: deps
	@$(CONFIGURE) -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKORVELIN_GUI=OFF -DKORVELIN_BENCH=OFF -DKORVELIN_SANITIZE=ON
	@cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

fuzz-build: deps
	@CXX=clang++ $(CONFIGURE) -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKORVELIN_GUI=OFF -DKORVELIN_BENCH=OFF -DKORVELIN_FUZZ=ON
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)

# make fuzz FUZZ_SECONDS=600: each target for that long, from the seeds kept
# under tests/fuzz/seeds (new inputs go to the build tree, not the repo).
fuzz: fuzz-build
	@scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

fuzz-smoke: fuzz-build
	@scripts/run-fuzzers $(FUZZ_BUILD) $(SMOKE_SECONDS) $(FUZZ_TARGETS)

# The corpus checks fail on any failure not in tests/corpus/known-failures
# and on any listed one that passes; corpus-known rewrites the list.
corpus-check: build
	scripts/corpus-check $(BUILD)

corpus-known: build
	scripts/corpus-check $(BUILD) --write-known

# Units of the FPC sources compiled before and after formatting; the same
# list discipline, in tests/compile/known-failures.
compile-check: build
	scripts/compile-check $(BUILD)

compile-known: build
	scripts/compile-check $(BUILD) --write-known

bench: deps
	@scripts/install-deps fp-utils
	@$(CONFIGURE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	@cmake --build $(BUILD) -j $(JOBS)
	QT_QPA_PLATFORM=offscreen bench/run-benchmarks $(BUILD)

# make install PREFIX=/opt/korvelin; DESTDIR stages the files for a package.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
