# Front door of the build: `make test` builds and runs every test, `make run`
# lists the sample BBS. Both configure the CMake build in $(BUILD) first.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: build test run bench format clean

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	cd examples/bbs && ../../$(BUILD)/lister/userlist /l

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
