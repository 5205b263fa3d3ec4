#!/usr/bin/env bash
# A broken manifest on the content server, mended while its box is up: the
# box's OK (the box answer) fetches it again and the run enters the game.
#   manifest_refetch.sh LAUNCH BUILD_DIR RUN_DIR
set -uo pipefail
launch="$1" build="$2" run="$3"
rm -rf "$run"
mkdir -p "$run"
tree="$run/server"
cp -R "$build/sample/server" "$tree"
manifest="$tree/patch/Android/AssetBundleManifest.json"
cp "$manifest" "$run/good-manifest.json"
printf '{"broken' >"$manifest"
log="$run/run.log"
"$launch" --client "$build/app/krel-client" --server "$build/tools/httpserver/krel-httpserver" \
  --peer "$build/tools/gamepeer/krel-gamepeer" --packaged "$build/sample/packaged" --server-tree "$tree" \
  --run "$run/run" --data "$run/data" --limit 120 -- --set box-answer=ok >"$log" 2>&1 &
launch_pid=$!
mended=""
for _ in $(seq 1200); do
  if grep -qF -- "[Login.Step5]加载资源清单失败" "$log"; then
    cp "$run/good-manifest.json" "$manifest"
    mended=1
    break
  fi
  kill -0 "$launch_pid" 2>/dev/null || break
  sleep 0.05
done
wait "$launch_pid"
code=$?
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
[ -n "$mended" ] || fail "the broken manifest was never reported"
[ "$code" -eq 0 ] || fail "the launch exited with $code"
[ "$(grep -cF -- "[Login.Step5]加载资源清单失败" "$log")" -eq 1 ] || fail "not exactly one failed manifest read"
grep -qF -- "[Login.Step5]重新下载AssetBundleManifest.json" "$log" || fail "the manifest was not fetched again"
grep -qF -- "[sample] echo 101" "$log" || fail "the game was not entered"
if [ "$failures" -ne 0 ]; then
  tail -n 60 "$log" >&2
  exit 1
fi
echo "the box's OK fetched the mended manifest and the run entered the game"
