# The steps of `make test`, and what each waits for. Steps that can, run side by side.
# `make test ONLY='e2e-windows page'` runs some of them, and what they need.
#
# To add a step, give it a rule whose recipe is `$(step) COMMAND`, and name it under `all`.

step = @scripts/step $@
# Each of these runs in a few minutes at the most. A test that hangs fails at its own time-out,
# with its output, which with its hooks takes at most seven minutes; a test runner that has hung
# is ended, and the step names the tests that it began and never ended.
runner_step = @STEP_HANG_SECONDS=600 scripts/step $@
reporters = --reporter=verbose --reporter=$(CURDIR)/tests/begun-reporter.ts

all: style tidy page unit-linux unit-sanitize unit-tsan unit-windows
all: e2e-linux e2e-sanitize e2e-tsan e2e-windows
all: windows-programs planted-waits roads layers desktop-linux desktop-windows fuzz-seeds demo

# Setting up. The first compiler runs while the rest is still being installed.

linux_groups = core desktop unit
tool_groups = windows wine browser display lint package

rights:
	@scripts/setup --rights-only $(linux_groups) wordpress $(tool_groups)
setup-node:
	$(step) scripts/setup node
setup-linux: rights
	$(step) scripts/setup $(linux_groups)
setup-wordpress: setup-linux
	$(step) scripts/setup wordpress
setup-tools: setup-linux
	$(step) scripts/setup $(tool_groups)
setup-wine: setup-tools
	$(step) scripts/with-wine true

# Building. A build uses every core, so it gives way to the tests that run meanwhile.

build-linux: setup-linux setup-node
	$(step) nice scripts/build linux all unit-tests
build-windows: setup-tools setup-node
	$(step) nice scripts/build windows all unit-tests
# The driver first, so that its tests run while the unit tests are being built.
build-sanitize-e2e: setup-linux
	$(step) nice scripts/build sanitize connector-driver tunnel-peer unread-callers
build-sanitize: build-sanitize-e2e
	$(step) nice scripts/build sanitize unit-tests fuzz-targets
build-tsan-e2e: setup-linux
	$(step) nice scripts/build tsan connector-driver tunnel-peer unread-callers
build-tsan: build-tsan-e2e
	$(step) nice scripts/build tsan unit-tests

# In a full run the installations and the builds take turns, those with the slowest tests first.
# Each build overlaps with the tests of the one before; the last has the shortest tests.
ifeq ($(MAKECMDGOALS),all)
setup-tools: setup-wordpress
build-windows: build-linux
build-sanitize-e2e: build-windows
build-tsan-e2e: build-sanitize-e2e
build-sanitize: build-tsan
# The window's tests wait for a display under Wine; they run once the other Wine steps are done.
desktop-windows: unit-windows e2e-windows
# Each end-to-end suite starts as many connectors at once as there are cores, so the suites take
# turns too: side by side, the machine is shared several times over, and waits meant for a slow
# machine run out. One Wine server has been seen to leave a program unstarted when both Wine steps
# start theirs at once.
e2e-windows: e2e-linux unit-windows
e2e-sanitize: e2e-windows
e2e-tsan: e2e-sanitize
endif

# Testing.

style: setup-tools setup-node
	$(step) scripts/lint quick
tidy: build-linux build-windows
	$(step) nice scripts/lint tidy
page: setup-tools setup-node
	$(runner_step) npm run test:page -- $(reporters)
unit-linux: build-linux
	$(step) scripts/run-unit-tests linux
unit-sanitize: build-sanitize
	$(step) scripts/run-unit-tests sanitize
unit-tsan: build-tsan
	$(step) scripts/run-unit-tests tsan
fuzz-seeds: build-sanitize
	$(step) scripts/fuzz replay
unit-windows: build-windows setup-wine
	$(step) scripts/with-wine scripts/run-unit-tests windows
e2e-linux: build-linux setup-tools setup-wordpress
	$(runner_step) env BRISAL_TARGET=linux npm run test:e2e -- $(reporters)
e2e-sanitize: build-sanitize-e2e setup-node setup-tools setup-wordpress
	$(runner_step) env BRISAL_TARGET=linux BRISAL_BUILD_DIR=build/sanitize npm run test:e2e -- $(reporters)
e2e-tsan: build-tsan-e2e setup-node setup-tools setup-wordpress
	$(runner_step) env BRISAL_TARGET=linux BRISAL_BUILD_DIR=build/tsan npm run test:e2e -- $(reporters)
e2e-windows: build-windows setup-wine setup-wordpress
	$(runner_step) env BRISAL_TARGET=windows scripts/with-wine npm run test:e2e -- $(reporters)
desktop-linux: build-linux setup-tools
	$(runner_step) env BRISAL_TARGET=linux npm run test:desktop -- $(reporters) desktop/linux
# A Wine of its own, since it needs a display and installs things.
desktop-windows: build-windows
	$(runner_step) env BRISAL_TARGET=windows BRISAL_WINE_PREFIX=$(CURDIR)/build/wine-desktop \
	  xvfb-run --auto-servernum scripts/with-wine npm run test:desktop -- $(reporters) desktop/windows
demo: build-linux
	$(step) npm run --silent demo
windows-programs: build-windows
	$(step) scripts/check-windows-programs build/windows
# The checks of the programs and of the sources, each against faults planted for it.
planted-waits: setup-tools
	$(step) tests/checks/planted-waits
roads:
	$(step) tests/checks/roads
layers:
	$(step) tests/checks/layers
