#!/usr/bin/env bash
# A content server whose client_version is 100 MiB: the client refuses it as it
# refuses a short bad version, and its memory stays within 64 MiB of that run's.
# Real processes on 127.0.0.1 in real time.
#   version_bound.sh LAUNCH BUILD_DIR RUN_DIR
set -uo pipefail
launch="$1" build="$2" run="$3"
rm -rf "$run"
mkdir -p "$run"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# One run against a server tree whose version file is made by $1; prints the
# client's peak resident size (KiB) once the version fetch has failed.
peak_for() {
  local name="$1" make="$2"
  local tree="$run/$name-server" log="$run/$name.log"
  cp -R "$build/sample/server" "$tree"
  eval "$make" >"$tree/patch/Android/client_version"
  "$launch" --client "$build/app/krel-client" --server "$build/tools/httpserver/krel-httpserver" \
    --peer "$build/tools/gamepeer/krel-gamepeer" --packaged "$build/sample/packaged" --server-tree "$tree" \
    --run "$run/$name-run" --data "$run/$name-data" --limit 90 >"$log" 2>&1 &
  local launch_pid=$! client_pid="" refused=""
  for _ in $(seq 1200); do
    if grep -qF -- "(code 10351)" "$log"; then refused=1; break; fi
    kill -0 "$launch_pid" 2>/dev/null || break
    sleep 0.05
  done
  client_pid="$(pgrep -P "$launch_pid" -x krel-client | head -n 1)"
  local peak=0
  if [ -n "$refused" ] && [ -n "$client_pid" ]; then
    sleep 1  # the box is up; whatever the answer held is counted in the peak
    peak="$(awk '/^VmHWM:/ { print $2 }' "/proc/$client_pid/status" 2>/dev/null || echo 0)"
    kill -TERM "$client_pid"
  else
    fail "$name: the client_version fetch was not refused"
    [ -n "$client_pid" ] && kill -TERM "$client_pid"
  fi
  wait "$launch_pid"
  echo "${peak:-0}"
}

small="$(peak_for small 'printf x')"
big="$(peak_for big 'head -c $((100 * 1024 * 1024)) /dev/zero | tr "\\0" "1"')"
echo "peak resident size: $small KiB with a short bad version, $big KiB with a 100 MiB one"
[ "$small" -gt 0 ] && [ "$big" -gt 0 ] || fail "no peak size read"
[ "$big" -le $((small + 64 * 1024)) ] || fail "the 100 MiB version took $((big - small)) KiB more"
# The text never reaches the log whole.
long="$(awk 'length > 4096' "$run/big.log" | wc -l)"
[ "$long" -eq 0 ] || fail "$long log lines longer than 4096 characters"
grep -qF -- "[Login.Step3]开始下载client_version文件" "$run/big.log" || fail "the big run never asked for the version"
# The same answer as a short bad version: the configuration box.
for name in small big; do
  grep -qF -- "(code 10351)" "$run/$name.log" || fail "$name: no configuration box (code 10351)"
done

if [ "$failures" -ne 0 ]; then
  for f in "$run"/small.log "$run"/big.log; do
    [ -f "$f" ] && { echo "---- $(basename "$f") (last 30 lines)" >&2; tail -n 30 "$f" | cut -c1-300 >&2; }
  done
  exit 1
fi
rm -rf "$run/big-server"  # the 100 MiB file
echo "the 100 MiB version was refused within the memory bound"
