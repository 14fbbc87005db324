# Front door of the build: `make run` lists the sample BBS, `make test` builds
# and runs every test. Both configure the CMake build in $(BUILD) first; what
# CMake and the compiler say goes to $(BUILD)/build.log and is shown only
# when the build fails.
MAKEFLAGS += --no-print-directory
# The configuration, a preset of CMakePresets.json (cmake --list-presets),
# and its build folder, as the presets name it: build for debug, else
# build-<preset>.
PRESET ?= debug
BUILD = $(if $(filter debug,$(PRESET)),build,build-$(PRESET))
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: build test sanitize fuzz fuzz-coverage run bench bench-count install package windows windows-test format clean

# Configures the preset and builds TARGET (all when empty) quietly: what
# CMake and the compiler say goes to $(BUILD)/build.log and is shown only
# when the build fails, its warnings always.
TARGET ?=
build:
	@mkdir -p $(BUILD)
	@echo "building in $(BUILD) (log: $(BUILD)/build.log)"
	@{ cmake --preset $(PRESET) $(CMAKE_FLAGS) && \
	   cmake --build $(BUILD) -j $(JOBS) $(if $(TARGET),--target $(TARGET)); } > $(BUILD)/build.log 2>&1 || \
	  { cat $(BUILD)/build.log; echo "the build failed; its log is $(BUILD)/build.log"; exit 1; }
	@grep -A4 -E "warning:" $(BUILD)/build.log || true

# A dot for each test that passes, ctest's summary, and the whole output of
# any test that fails (tools/runtests says why a filter is needed).
test:
	@sh tools/packages.sh test
	@$(MAKE) build
	@sh tools/runtests $(BUILD) -j $(JOBS) $(TESTS)

# The whole test suite again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer; any report fails a test.
sanitize:
	@$(MAKE) test PRESET=asan

# The libFuzzer targets, built with clang and run side by side for
# FUZZ_SECONDS each from the seed corpora in fuzz/corpus (new inputs go to
# the build folder), with the dictionary the programs' tables give; each
# target's log is in build-fuzz/fuzz-<target>.log, shown whole when it fails.
# userlist's inputs stay within 1,024 bytes: a user file of two or three
# records already holds loops, bad links and unreached records, a run of it
# costs a fraction of one of thirty records, and ten minutes of either cover
# the same lines (HACKING.md gives the figures).
FUZZ_SECONDS ?= 20
FUZZ_TARGETS = lines pickcol query userlist
fuzz:
	@$(MAKE) build PRESET=fuzz
	@build-fuzz/fuzz/fuzz_dictionary > build-fuzz/fuzz.dict
	@pids=""; for target in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus-$$target; \
	  case $$target in userlist) length=1024;; *) length=8192;; esac; \
	  build-fuzz/fuzz/$${target}_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=10 -max_len=$$length \
	    -dict=build-fuzz/fuzz.dict -print_final_stats=1 \
	    $(CURDIR)/build-fuzz/corpus-$$target $(CURDIR)/fuzz/corpus/$$target \
	    > build-fuzz/fuzz-$$target.log 2>&1 & pids="$$pids $$target:$$!"; \
	done; status=0; for entry in $$pids; do \
	  target=$${entry%%:*}; \
	  if wait $${entry#*:}; then \
	    echo "$$target: $$(grep -a -E '^Done|average_exec_per_sec' build-fuzz/fuzz-$$target.log | tr -s ' \n' ' ')"; \
	  else cat build-fuzz/fuzz-$$target.log; echo "$$target: FAILED"; status=1; fi; \
	done; exit $$status

# The product lines the corpora cover (the seeds, and what a fuzz run of
# FUZZ_SECONDS a target adds), replayed under a coverage build; needs
# llvm-14. The last line is "product lines covered: NN.N%".
fuzz-coverage: fuzz
	@$(MAKE) build PRESET=fuzz-coverage
	@python3 tools/fuzzcoverage.py build-fuzz-coverage build-fuzz/corpus-* fuzz/corpus/*

# The listing, not the build's chatter: the build speaks only when it fails.
run:
	@sh tools/packages.sh build
	@$(MAKE) build TARGET="userlist pickcol documents" > /dev/null
	@cd examples/bbs && ../../$(BUILD)/lister/userlist /l

# Both programs and their manual pages under PREFIX (and DESTDIR, when set).
# The programs are stripped of their symbols and debug sections on the way.
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX) --strip

# The Debian package, in $(BUILD).
package: build
	cd $(BUILD) && cpack -G DEB

# userlist.exe and pickcol.exe, cross-built with mingw-w64 for 64-bit and
# 32-bit Windows, and a zip of each with both programs stripped,
# README-Windows.txt, the licence and the manual pages as text.
# The documents of the Windows zips are made by the native build's
# optiondocs, which a cross build cannot run of its own.
OPTIONDOCS = $(CURDIR)/build/docs/optiondocs
windows:
	@$(MAKE) build PRESET=debug TARGET=optiondocs
	@$(MAKE) build PRESET=windows CMAKE_FLAGS=-DOPTIONDOCS=$(OPTIONDOCS)
	@$(MAKE) build PRESET=windows32 CMAKE_FLAGS=-DOPTIONDOCS=$(OPTIONDOCS)

# The end-to-end tests of the Windows programs of both builds, run under
# wine in one session (a CTest fixture, tests/winesession.sh) in a prefix
# of their own, never the user's ~/.wine.
windows-test: windows
	@$(MAKE) test PRESET=windows-tests TARGET="windows_tests windows32_tests" \
	  TESTS="-R '^(i686\.)?Windows(Programs|Nodes|Zip)'"

# Benchmarks against the floor of the work and against cut and mawk; figures
# in HACKING.md. Not part of the tests. RECORDS=100000 for a quicker run.
RECORDS ?= 1000000
bench:
	@$(MAKE) build PRESET=release
	python3 bench/run.py --build build-release --records $(RECORDS)

# Instruction counts of whole runs under callgrind, which noise does not
# move; fails when the fixed listing passes its bound. RECORDS=100000.
COUNT_RECORDS ?= 100000
bench-count:
	@$(MAKE) build PRESET=release
	python3 bench/count.py --build build-release --records $(COUNT_RECORDS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-*
