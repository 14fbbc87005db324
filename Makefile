# Front door of the build: `make run` lists the sample BBS, `make test` builds
# and runs every test. Both configure the CMake build in $(BUILD) first; what
# CMake and the compiler say goes to $(BUILD)/build.log and is shown only
# when the build fails.
MAKEFLAGS += --no-print-directory
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: build test sanitize fuzz run bench bench-count install package windows windows-test format clean

# Configures and builds TARGET (all when empty) quietly into $(BUILD).
TARGET ?=
define quiet_build
	@mkdir -p $(BUILD)
	@echo "building in $(BUILD) (log: $(BUILD)/build.log)"
	@{ cmake -S . -B $(BUILD) $(CMAKE_FLAGS) && \
	   cmake --build $(BUILD) -j $(JOBS) $(if $(1),--target $(1)); } > $(BUILD)/build.log 2>&1 || \
	  { cat $(BUILD)/build.log; echo "the build failed; its log is $(BUILD)/build.log"; exit 1; }
	@# A build that worked still shows its warnings.
	@grep -A4 -E "warning:" $(BUILD)/build.log || true
endef

build:
	$(call quiet_build,$(TARGET))

# A dot for each test that passes, ctest's summary, and the whole output of
# any test that fails.
test: build
	@sh tools/runtests $(BUILD) -j $(JOBS)

# The whole test suite again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer; any report fails a test.
sanitize:
	@$(MAKE) test BUILD=$(BUILD)-asan CMAKE_FLAGS="$(CMAKE_FLAGS) -DSANITIZE=ON"

# The libFuzzer targets, built with clang and run for FUZZ_SECONDS each from
# the seed corpora in fuzz/corpus (new inputs go to the build folder).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
fuzz:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	for target in lines pickcol userlist; do \
	  mkdir -p $(FUZZ_BUILD)/corpus-$$target && \
	  $(FUZZ_BUILD)/fuzz/$${target}_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=10 -max_len=8192 \
	    -print_final_stats=1 $(CURDIR)/$(FUZZ_BUILD)/corpus-$$target $(CURDIR)/fuzz/corpus/$$target \
	    || exit 1; \
	done

# The listing, not the build's chatter: the build speaks only when it fails.
run:
	@mkdir -p $(BUILD)
	@{ cmake -S . -B $(BUILD) $(CMAKE_FLAGS) && cmake --build $(BUILD) -j $(JOBS) --target userlist; } \
	  > $(BUILD)/build.log 2>&1 || { cat $(BUILD)/build.log; exit 1; }
	@cd examples/bbs && ../../$(BUILD)/lister/userlist /l

# Both programs and their manual pages under PREFIX (and DESTDIR, when set).
# The programs are stripped of their symbols and debug sections on the way.
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX) --strip

# The Debian package, in $(BUILD).
package: build
	cd $(BUILD) && cpack -G DEB

# userlist.exe and pickcol.exe, cross-built with mingw-w64 for 64-bit and
# 32-bit Windows, and a zip of each with both programs stripped, the READMEs,
# the licence and the manual pages as text.
WINDOWS_BUILD ?= build-windows
WINDOWS32_BUILD ?= $(WINDOWS_BUILD)32
windows:
	@$(MAKE) build BUILD=$(WINDOWS_BUILD) \
	  CMAKE_FLAGS="-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake $(CMAKE_FLAGS)"
	@$(MAKE) build BUILD=$(WINDOWS32_BUILD) \
	  CMAKE_FLAGS="-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake $(CMAKE_FLAGS)"

# The end-to-end tests of the Windows programs of both builds, run under
# wine in a wine prefix of their own under the 64-bit build, never the
# user's ~/.wine.
WINEPREFIX := $(CURDIR)/$(WINDOWS_BUILD)/wine-prefix
windows-test: windows
	@$(MAKE) build TARGET="windows_tests windows32_tests" \
	  CMAKE_FLAGS="$(CMAKE_FLAGS) -DWINDOWS_BUILD=$(CURDIR)/$(WINDOWS_BUILD) -DWINDOWS32_BUILD=$(CURDIR)/$(WINDOWS32_BUILD)"
	@# The prefix is made once, without the prompts for its optional parts.
	@WINEPREFIX=$(WINEPREFIX) WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all \
	  wineboot -i >/dev/null 2>&1 || true
	@# One wine server for all the tests' programs, kept until they are done:
	@# started anew for each program, it would hold the program's output pipes
	@# for seconds after it ended. The one wineboot started is let go first.
	@WINEPREFIX=$(WINEPREFIX) wineserver -w
	@WINEPREFIX=$(WINEPREFIX) wineserver -p
	@# The first program of a wine session starts wine's own services, which
	@# keep the standard streams they were started with as long as the server
	@# lives: a first program of each build whose streams lead nowhere, so
	@# that no test's pipes are held.
	@for exe in $(WINDOWS_BUILD)/lister/userlist.exe $(WINDOWS32_BUILD)/lister/userlist.exe; do \
	  WINEPREFIX=$(WINEPREFIX) WINEDEBUG=-all wine $$exe --version </dev/null >/dev/null 2>&1 || exit 1; \
	done
	@WINEPREFIX=$(WINEPREFIX) sh tools/runtests $(BUILD) -j $(JOBS) -R '^(i686\.)?Windows(Programs|Nodes|Zip)'; \
	  status=$$?; WINEPREFIX=$(WINEPREFIX) wineserver -k; exit $$status

# Benchmarks against the floor of the work and against cut and mawk; figures
# in the README. Not part of the tests. RECORDS=100000 for a quicker run.
RECORDS ?= 1000000
bench:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	python3 bench/run.py --build $(BUILD) --records $(RECORDS)

# Instruction counts of whole runs under callgrind, which noise does not
# move; fails when the fixed listing passes its bound. RECORDS=100000.
COUNT_RECORDS ?= 100000
bench-count:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	python3 bench/count.py --build $(BUILD) --records $(COUNT_RECORDS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD)
