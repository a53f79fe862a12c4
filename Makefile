# GLIMSPARK: make run | make test | make bench
JOBS   ?= $(shell nproc)
BUILD  ?= build
ASAN   ?= build-asan
FUZZ   ?= build-fuzz
HOME_DIR ?= $(BUILD)/game

.PHONY: all deps build run test test-main test-asan test-fuzz bench long-run clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# Builds, writes the sample data set when it is missing, and starts the game.
run: build
	@if [ -x $(BUILD)/glimspark-mkdata ] && [ ! -d $(HOME_DIR)/data ]; then \
	  echo "writing the sample data set into $(HOME_DIR)"; \
	  $(BUILD)/glimspark-mkdata $(HOME_DIR); fi
	@mkdir -p $(HOME_DIR)
	GLIMSPARK_HOME=$(HOME_DIR) $(BUILD)/glimspark

# The plain tests run last so their summary closes the output.
test: build test-fuzz test-asan test-main

test-main:
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The same tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	@cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DGLIMSPARK_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN) -j $(JOBS) --target glimspark_tests glimspark
	@cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS) --timeout 900

# The loaders of outside input under libFuzzer, for a bounded number of runs.
test-fuzz: deps
	@if command -v clang++ >/dev/null; then \
	  CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMSPARK_FUZZ=ON >/dev/null && \
	  cmake --build $(FUZZ) -j $(JOBS) && \
	  cd $(FUZZ) && ctest --output-on-failure -j $(JOBS); \
	else echo "clang++ not found: fuzz targets skipped"; fi

# The long run alone (it is also part of `make test`): the room bot loads a
# strong save from the title and plays the route through every area to the
# ending and GAME END; it prints frames, wall time, rooms and the route.
long-run: build
	@cd $(BUILD) && GLIMSPARK_HEADLESS=1 ./glimspark_tests \
	  --gtest_filter='RoomPlayTest.LongRunFromTheFirstRoomToGameEnd'

bench: build
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && echo "== $$b" && GLIMSPARK_HEADLESS=1 "$$b"; done; true

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ)
