# Runs the steps of the test command quietly: each step's output goes to a log of its own in
# build/logs, a passing step says one line, a failing one shows its log and ends the run.
# Sourced by tools/test and tools/test-windows.

stage_log() {
    local name=${1//[^A-Za-z0-9]/-}
    echo "build/logs/${name}.log"
}

stage() {
    local name=$1
    shift
    local log started
    log=$(stage_log "$name")
    mkdir -p build/logs
    started=$SECONDS
    if "$@" >"$log" 2>&1; then
        echo "== $name: ok ($((SECONDS - started)) s)"
    else
        local status=$?
        echo "== $name: FAILED (exit $status after $((SECONDS - started)) s); its output, also in $log:"
        cat "$log"
        exit "$status"
    fi
}

# A CTest run: the summary when it passes; when it fails, the output of each failing test in full
# (CTest's --output-on-failure), without the lines of the tests that passed.
test_stage() {
    local name=$1
    shift
    local log started
    log=$(stage_log "$name")
    mkdir -p build/logs
    started=$SECONDS
    if "$@" --output-on-failure >"$log" 2>&1; then
        echo "== $name: $(grep -E 'tests passed' "$log" | tail -n 1) ($((SECONDS - started)) s)"
    else
        local status=$?
        echo "== $name: FAILED (exit $status after $((SECONDS - started)) s); the failing tests, as in $log:"
        grep -vE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec$|^ *Start +[0-9]+: ' "$log"
        exit "$status"
    fi
}
