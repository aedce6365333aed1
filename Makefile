# The project's commands. Each one first installs what it needs, unless that is already there.

JOBS ?= $(shell nproc)
PRESET ?= linux
FUZZ_SECONDS ?= 300
export JOBS

.PHONY: demo run package build windows test unit bench fuzz lint

## Shows the connector at work among stand-ins. It needs no account, model or display.
demo:
	@scripts/setup core node
	@scripts/build linux connector-driver tunnel-peer
	@npm run --silent demo

## Builds the Linux programs into build/linux/bin.
build:
	@scripts/setup core desktop node
	@scripts/build linux

## Cross-builds the Windows programs into build/windows/bin.
windows:
	@scripts/setup core windows node
	@scripts/build windows

## Starts the desktop application.
run:
	@scripts/run

## Packs the Windows installer and the Debian package into build/packages.
package: build windows
	@scripts/setup package
	@scripts/package windows
	@scripts/package linux

## Runs every test, or some steps of tests/steps.mk: make test [ONLY='page e2e-linux']
test:
	@$(MAKE) --no-print-directory --keep-going --jobs --file tests/steps.mk $(or $(ONLY),all)
	@echo "All passed."

## Checks formatting and layering, and runs the linters.
lint:
	@scripts/setup core desktop windows lint node
	@scripts/lint

## Runs the unit tests of one room: make unit ROOM=guard [PRESET=sanitize] [FILTER='Queue*']
unit:
	@scripts/unit $(PRESET) $(ROOM) $(if $(FILTER),--gtest_filter='$(FILTER)')

## Measures the connector beside nginx, in about two minutes: make bench [ONLY='singleReply stream']
bench:
	@scripts/setup core bench node
	@scripts/build linux connector-driver bench-driver tunnel-peer bench-rig bench-pieces bench-redaction
	@npx tsx tests/bench/bench.ts $(ONLY)

## Searches for input that breaks a parser: make fuzz [FUZZ_SECONDS=300] [ONLY='png journal']
fuzz:
	@scripts/setup core unit
	@scripts/fuzz $(FUZZ_SECONDS) $(ONLY)
