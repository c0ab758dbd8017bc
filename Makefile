# Thin wrapper over CMake. Every target first installs the Debian packages
# it needs that are missing (scripts/install-deps is a no-op when all are
# there): building the programs needs no test or benchmark package.
BUILD        ?= build
CLI_BUILD    ?= build-cli
SAN_BUILD    ?= build-asan
FUZZ_BUILD   ?= build-fuzz
JOBS         ?= $(shell nproc)
FUZZ_SECONDS ?= 60
SMOKE_SECONDS ?= 5
CMAKE_FLAGS  ?=
PREFIX       ?= /usr/local
PHASE        := scripts/test-phase
FUZZ_TARGETS := format_fuzz settings_fuzz biglist_fuzz code_tokens_fuzz code_tokens_diff_fuzz

CONFIGURE = cmake -G Ninja -Wno-dev >/dev/null

.PHONY: all deps test-deps build test-build run test unit-test sanitize-test fuzz fuzz-smoke \
        fuzz-build corpus-check corpus-known compile-check compile-known bench install \
        install-cli uninstall clean

all: build

deps:
	@scripts/install-deps build

test-deps:
	@scripts/install-deps test

# The programs; a build tree the tests were built in keeps building them.
build: deps
	@$(CONFIGURE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	@cmake --build $(BUILD) -j $(JOBS)

test-build: test-deps
	@$(CONFIGURE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DKORVELIN_TESTS=ON $(CMAKE_FLAGS)
	@$(PHASE) "build with the tests" cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/korvelin

# Every test: the unit and window tests, the same engine, line store and
# command-line tests under the sanitizers, a short fuzzing run of each
# target, the checks over the FPC and Lazarus sources and the compile check.
test: unit-test sanitize-test fuzz-smoke corpus-check compile-check

unit-test: test-build
	@$(PHASE) "unit and window tests" sh -c 'cd $(BUILD) && \
	  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)'

sanitize-test: test-deps
	@$(CONFIGURE) -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKORVELIN_GUI=OFF -DKORVELIN_TESTS=ON -DKORVELIN_BENCH=OFF -DKORVELIN_SANITIZE=ON
	@$(PHASE) "sanitizer build" cmake --build $(SAN_BUILD) -j $(JOBS)
	@$(PHASE) "tests under the sanitizers" sh -c 'cd $(SAN_BUILD) && \
	  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)'

fuzz-build: test-deps
	@CXX=clang++ $(CONFIGURE) -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKORVELIN_GUI=OFF -DKORVELIN_TESTS=ON -DKORVELIN_BENCH=OFF -DKORVELIN_FUZZ=ON
	@$(PHASE) "fuzz target build" cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)

# make fuzz FUZZ_SECONDS=600: each target for that long, from the seeds kept
# under tests/fuzz/seeds (new inputs go to the build tree, not the repo).
fuzz: fuzz-build
	@scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

fuzz-smoke: fuzz-build
	@$(PHASE) "fuzzing, $(SMOKE_SECONDS) s a target" \
	  scripts/run-fuzzers $(FUZZ_BUILD) $(SMOKE_SECONDS) $(FUZZ_TARGETS)

# The corpus checks fail on any failure not in tests/corpus/known-failures
# and on any listed one that passes; corpus-known rewrites the list.
corpus-check: test-build
	@$(PHASE) "corpus check" scripts/corpus-check $(BUILD)

corpus-known: test-build
	scripts/corpus-check $(BUILD) --write-known

# Units of the FPC sources compiled before and after formatting; the same
# list discipline, in tests/compile/known-failures.
compile-check: test-build
	@$(PHASE) "compile check" scripts/compile-check $(BUILD)

compile-known: test-build
	scripts/compile-check $(BUILD) --write-known

bench:
	@scripts/install-deps bench
	@$(CONFIGURE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DKORVELIN_BENCH=ON $(CMAKE_FLAGS)
	@cmake --build $(BUILD) -j $(JOBS)
	QT_QPA_PLATFORM=offscreen bench/run-benchmarks $(BUILD)

# make install PREFIX=/opt/korvelin; DESTDIR=DIR stages the files under DIR
# (for a package). make uninstall removes what they installed.
install: build
	scripts/install-files $(BUILD) $(PREFIX)

# korvelin-fmt and its manual page alone: no Qt, no test built.
install-cli:
	@scripts/install-deps cli
	@$(CONFIGURE) -S . -B $(CLI_BUILD) -DCMAKE_BUILD_TYPE=Release -DKORVELIN_GUI=OFF \
	  -DKORVELIN_TESTS=OFF -DKORVELIN_BENCH=OFF $(CMAKE_FLAGS)
	@cmake --build $(CLI_BUILD) -j $(JOBS) --target korvelin-fmt korvelin_fmt_man
	scripts/install-files $(CLI_BUILD) $(PREFIX) cli

uninstall:
	scripts/uninstall-files $(BUILD) $(CLI_BUILD)

clean:
	rm -rf $(BUILD) $(CLI_BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
