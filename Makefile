# Front door of the build: `make run` lists the sample BBS, `make test` builds
# and runs every test. Both configure the CMake build in $(BUILD) first.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: build test sanitize fuzz run bench install package windows windows-test format clean

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The whole test suite again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer; any report fails a test.
sanitize:
	$(MAKE) test BUILD=$(BUILD)-asan CMAKE_FLAGS="$(CMAKE_FLAGS) -DSANITIZE=ON"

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
	@{ cmake -S . -B $(BUILD) $(CMAKE_FLAGS) && cmake --build $(BUILD) -j $(JOBS) --target userlist; } \
	  > $(BUILD).log 2>&1 || { cat $(BUILD).log; exit 1; }
	@cd examples/bbs && ../../$(BUILD)/lister/userlist /l

# Both programs and their manual pages under PREFIX (and DESTDIR, when set).
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, in $(BUILD).
package: build
	cd $(BUILD) && cpack -G DEB

# userlist.exe and pickcol.exe, cross-built with mingw-w64, and the zip with
# both, the README and the manual pages as text.
WINDOWS_BUILD ?= build-windows
windows:
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The end-to-end tests of the Windows programs, run under wine.
windows-test: windows
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DWINDOWS_BUILD=$(CURDIR)/$(WINDOWS_BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target windows_tests
	@# A wine prefix made once, without the prompts for its optional parts.
	WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all wineboot -i >/dev/null 2>&1 || true
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -R '^Windows(Programs|Nodes)'

# Benchmarks against the floor of the work and against cut and mawk; figures
# in the README. Not part of the tests. RECORDS=100000 for a quicker run.
RECORDS ?= 1000000
bench:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	python3 bench/run.py --build $(BUILD) --records $(RECORDS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD)
