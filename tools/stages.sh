# Runs the steps of the test command quietly: each step's output goes to a log of its own in
# build/logs, a passing step says one line, a failing one shows its log and ends the run.
# Sourced by tools/test, tools/test-windows and tools/play.

# What building the programs needs: the terminfo library's headers among them.
build_packages=(cmake make g++ pkg-config libncurses-dev)

# Installs the Debian packages named that are missing.
install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

stage_log() {
    local name=${1//[^A-Za-z0-9]/-}
    echo "build/logs/${name}.log"
}

# run_step NAME SAY_PASSED SHOW_FAILED COMMAND...: the two functions are given the log.
run_step() {
    local name=$1 say_passed=$2 show_failed=$3
    shift 3
    local log started status=0
    log=$(stage_log "$name")
    mkdir -p build/logs
    started=$SECONDS
    "$@" >"$log" 2>&1 || status=$?
    if [ "$status" -eq 0 ]; then
        echo "== $name: $("$say_passed" "$log") ($((SECONDS - started)) s)"
        return
    fi
    echo "== $name: FAILED (exit $status after $((SECONDS - started)) s); from $log:"
    "$show_failed" "$log"
    exit "$status"
}

said_ok() { echo ok; }
whole_log() { cat "$1"; }
test_summary() { grep -E 'tests passed' "$1" | tail -n 1; }
# CTest's --output-on-failure puts each failing test's output in full; the passing ones are left out.
failing_tests() {
    grep -vE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec$|^ *Start +[0-9]+: ' "$1"
}

stage() {
    local name=$1
    shift
    run_step "$name" said_ok whole_log "$@"
}

# A CTest run: the summary when it passes; when it fails, the output of each failing test.
test_stage() {
    local name=$1
    shift
    run_step "$name" test_summary failing_tests "$@" --output-on-failure
}
