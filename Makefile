# The two commands of the README, and a few more for developers.
#   make run     plays the default card (card/) in a window; installs and builds only what that needs
#   make test    builds everything twice (optimised; clang with AddressSanitizer and
#                UndefinedBehaviorSanitizer, with the fuzz targets) and runs every test
#   make debug   a debug build in build/debug
#   make card    regenerates the default card from its sources in tools/card
#   make bench   builds and runs the benchmarks
#   make format  formats the C++ sources (.clang-format); make format-check only checks them

JOBS   ?= $(shell nproc)
CMAKE  ?= cmake
RELEASE = build/release
ASAN    = build/asan
DEBUG   = build/debug

# What building and playing the card needs; the tests, benchmarks and checks need the rest.
RUN_DEPS    = cmake make g++ pkg-config \
              libsdl2-dev libjpeg62-turbo-dev libpng-dev zlib1g-dev libopenmpt-dev libmpg123-dev \
              xfonts-base libavformat-dev libavcodec-dev libswscale-dev libswresample-dev \
              libavutil-dev
FORMAT_DEPS = git clang-format
TEST_DEPS   = clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev \
              xvfb xauth xdotool x11-utils imagemagick openmpt123 ffmpeg $(FORMAT_DEPS)
DEPS        = $(RUN_DEPS) $(TEST_DEPS)
CARD_DEPS = python3 python3-pil espeak-ng lame sox
BENCH_DEPS = ffmpeg

.PHONY: deps run-deps run test debug card bench clean release asan format format-check

deps:
	@./tools/install-deps.sh $(DEPS)

run-deps:
	@./tools/install-deps.sh $(RUN_DEPS)

release: deps
	$(CMAKE) -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DNL_TESTS=ON -DNL_BENCH=ON
	$(CMAKE) --build $(RELEASE) -j$(JOBS)

asan: deps
	CC=clang CXX=clang++ $(CMAKE) -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DNL_SANITIZE=ON -DNL_FUZZ=ON -DNL_BENCH=OFF
	$(CMAKE) --build $(ASAN) -j$(JOBS)

run: run-deps
	$(CMAKE) -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DNL_TESTS=OFF -DNL_BENCH=OFF
	$(CMAKE) --build $(RELEASE) -j$(JOBS) --target nopalum
	cd card && ../$(RELEASE)/bin/nopalum

test: release asan
	cd $(RELEASE) && ctest --output-on-failure -j$(JOBS)
	cd $(ASAN) && ctest --output-on-failure -j$(JOBS)

debug: deps
	$(CMAKE) -S . -B $(DEBUG) -DCMAKE_BUILD_TYPE=Debug
	$(CMAKE) --build $(DEBUG) -j$(JOBS)

card: deps
	@./tools/install-deps.sh $(CARD_DEPS)
	$(MAKE) -C tools/card

bench: release
	@./tools/install-deps.sh $(BENCH_DEPS)
	for b in $(RELEASE)/bin/bench_*; do $$b; done

format:
	@./tools/install-deps.sh $(FORMAT_DEPS)
	./tools/format.sh --fix

format-check:
	@./tools/install-deps.sh $(FORMAT_DEPS)
	./tools/format.sh

clean:
	rm -rf build
