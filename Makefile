# duel: build, test and play.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# The sanitizer build, and the fuzz build (clang, libFuzzer) with its run time per target.
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# Frame steps of the long match that make soak plays (make test plays 20 000).
SOAK_STEPS ?= 200000
# Steps each network soak case plays (see docs/network.md).
NET_SOAK_STEPS ?= 20000

.PHONY: deps configure build test play clean fuzz fuzz-build fuzz-corpus asan-test bench soak \
	net-soak sound-memory bot-matches package package-check replay-seek export-bench

deps:
	./scripts/install-deps

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) \
		$(if $(DUEL_MAINTAINER),'-DDUEL_MAINTAINER=$(DUEL_MAINTAINER)')

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The fuzzers and the sanitizer build run first, so that ctest's summary comes last. The plays at
# the game's own pace (label paced) take as long in the sanitizer build as here, their time the
# software renderer's: they run there only. ctest in $(BUILD) still runs every test.
test: deps
	$(MAKE) build
	$(MAKE) fuzz FUZZ_SECONDS=30
	$(MAKE) asan-test
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --label-exclude paced

play: deps
	$(MAKE) build
	cd $(BUILD)/run && ./duel

# The Debian package of the installed game, written to $(BUILD)/duel_<version>_<arch>.deb, and
# what lintian finds in it (an error fails). The maintainer: DUEL_MAINTAINER='Name <address>',
# or DEBFULLNAME and DEBEMAIL, or the git author.
PACKAGE_FILE = $(BUILD)/duel_$$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $(BUILD)/CMakeCache.txt)_$$(dpkg --print-architecture).deb
package: deps
	$(MAKE) build
	cd $(BUILD) && cpack -G DEB
	lintian --info --display-info --pedantic $(PACKAGE_FILE)

# The package installed with apt-get into a fresh Debian 12 (mmdebstrap, from the Debian mirror)
# and the game started there by its menu entry's command (about half a minute; root).
package-check: package
	./dist/check-fresh-install $(PACKAGE_FILE)

# Builds and runs every benchmark, printing the figures (see docs/performance.md).
bench: build
	./bench/run-bench $(BUILD)

# The video export's speed at 800x600 and 1280x720 on two cores (see docs/replay.md).
export-bench: build
	./bench/run-export-bench $(BUILD)

clean:
	rm -rf $(BUILD)

# Steps of the recorded match that make soak replays in fresh processes (make test: 2 500).
REPLAY_STEPS ?= 20000

# The long match, its figures printed as it ends (see docs/reliability.md); then the long
# recorded match, replayed.
soak: build
	cd $(BUILD)/tests && DUEL_SOAK_STEPS=$(SOAK_STEPS) DUEL_SCREEN=800x600x24 \
		$(CURDIR)/tests/with-display ./soak_match_soak_xtest
	cd $(BUILD)/tests && DUEL_REPLAY_STEPS=$(REPLAY_STEPS) ./input_replay_determinism_test

# Seeking in a recorded match of SEEK_STEPS steps (make test seeks in 2 500).
SEEK_STEPS ?= 20000
replay-seek: build
	cd $(BUILD)/tests && DUEL_SEEK_STEPS=$(SEEK_STEPS) ./replay_seek_test

# The peak memory of loading the longest sound a buffer takes (255 MiB), printed.
sound-memory: build
	cd $(BUILD)/tests && DUEL_SOUND_MIB=255 ./sound_wave_memory_test

# The computer's matches, ten seeds a pairing, their table printed (see docs/bot.md; make test
# plays two); then the levels against the reference player and the adaptive level's matches,
# 25 seeds each (make test checks only the levels' order and plays one adaptive seed).
bot-matches: build
	cd $(BUILD)/tests && DUEL_BOT_SEEDS=10 ./bot_bot_matches_test
	cd $(BUILD)/tests && DUEL_BOT_LEVEL_SEEDS=25 ./bot_bot_levels_test
	cd $(BUILD)/tests && DUEL_BOT_LEVEL_SEEDS=25 ./bot_bot_adaptive_test

# Every line case of the network match at once, two programs each, figures printed per case.
net-soak: build
	cd $(BUILD)/tests && DUEL_NET_SOAK_STEPS=$(NET_SOAK_STEPS) DUEL_TEST_ROUTER_FORWARDING=0 \
		XDG_STATE_HOME=$(abspath $(BUILD))/tests/xdg/state ./net_soak

# Every test with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer.
asan-test:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUEL_SANITIZE=ON -DDUEL_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	./scripts/run-sanitized-tests $(ASAN_BUILD) $(JOBS)

fuzz-build:
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DDUEL_FUZZ=ON -DBUILD_TESTING=OFF -DDUEL_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target duel_fuzzers

# Every fuzz target for FUZZ_SECONDS, all at once; any finding fails.
fuzz: fuzz-build
	./fuzz/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Grows the corpora in fuzz/corpus/ from the seeds and the game's files, then minimises them.
fuzz-corpus: build fuzz-build
	./fuzz/update-corpus $(FUZZ_BUILD) $(FUZZ_SECONDS) $(BUILD)/run
