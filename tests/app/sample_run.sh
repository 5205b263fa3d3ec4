#!/usr/bin/env bash
# The sample run, twice on one data folder: real processes on 127.0.0.1 in
# real time. The first run updates to content 1.0.0.1 and enters the game; the
# second finds the content current and enters again.
#   sample_run.sh LAUNCH BUILD_DIR RUN_DIR LIMIT
set -uo pipefail
launch="$1" build="$2" run="$3" limit="$4"
rm -rf "$run"
mkdir -p "$run"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# count FILE TEXT: lines holding TEXT (fixed string).
count() { grep -cF -- "$2" "$1" || true; }
expect() {  # expect FILE TEXT: at least one line
  [ "$(count "$1" "$2")" -ge 1 ] || fail "$(basename "$1"): no line with '$2'"
}
expect_none() {
  [ "$(count "$1" "$2")" -eq 0 ] || fail "$(basename "$1"): a line with '$2'"
}

one_run() {  # one_run NAME: runs the launch, its output in RUN/NAME.log
  local name="$1" log="$run/$1.log" code
  "$launch" --client "$build/app/krel-client" --server "$build/tools/httpserver/krel-httpserver" \
    --peer "$build/tools/gamepeer/krel-gamepeer" --packaged "$build/sample/packaged" \
    --server-tree "$build/sample/server" --run "$run/$name" --data "$run/data" --limit "$limit" \
    >"$log" 2>&1
  code=$?
  [ "$code" -eq 0 ] || fail "$name: the launch exited with $code"
  # Nothing it started is left.
  if pgrep -f -- "$run/" >/dev/null; then
    fail "$name: processes are left: $(pgrep -af -- "$run/")"
  fi
  for text in "step1 end" "step2 end" "step3 end" "step5 end" "step6 end" "[sample] CS2Lua ShowLoginUI true" \
              "[SDK]------SDKLogin------" "[ShowLoginQueueUI]True,2" "[Login]OnEnterGame,hasRole:True" \
              "[sample] echo 101" \
              "launch: the client exited with 0"; do
    expect "$log" "$text"
  done
  expect_none "$log" "[sample] box"
}

one_run first
first="$run/first.log"
expect "$first" "FindGroup clientVersion: 1.0.0.0"
expect "$first" "FindGroup clientVersion: 1.0.0.1"
expect "$first" "[Box] pressing OK on the download prompt"
# The update's download shows on the bar and ends with the level-0 bundle in place and the bar full. The view
# draws once a frame, so the frame that finishes the download may already show the next state at 100.00%.
expect "$first" "% Downloading"
expect "$first" "UpdateABFileDict:sample_level0_data.quorl3d"
last_download=$(grep -nF -- "% Downloading" "$first" | tail -n 1 | cut -d: -f1)
if [ -n "$last_download" ] && ! tail -n +"$last_download" "$first" | grep -qF -- "] 100.00% "; then
  fail "first.log: the bar never reached 100.00% after the download"
fi

one_run second
second="$run/second.log"
expect "$second" "FindGroup clientVersion: 1.0.0.1"
expect_none "$second" "FindGroup clientVersion: 1.0.0.0"
expect_none "$second" "[Box] "

if [ "$failures" -ne 0 ]; then
  for log in "$first" "$second"; do
    [ -f "$log" ] && { echo "---- $(basename "$log") (last 80 lines)" >&2; tail -n 80 "$log" >&2; }
  done
  exit 1
fi
echo "both runs entered the game"
