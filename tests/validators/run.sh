#!/usr/bin/env bash
# Runs the third-party plug-in validators (pluginval at strictness 10, Steinberg's
# VST3 validator, lv2lint) on the bundles of a build. Passes only when every one
# passes; exits 77 (reported as skipped) where the validators are not installed.
# Usage: run.sh SOURCE_DIR BUILD_DIR
set -u
source_dir=$1
build_dir=$2
for candidate in "${AMBREL_VALIDATORS:-}" "$source_dir/../shared/validators" /work/shared/validators; do
    if [ -n "$candidate" ] && [ -x "$candidate/validate.sh" ]; then
        VALIDATE_LOGS="$build_dir/validate-logs" exec bash "$candidate/validate.sh" "$build_dir"
    fi
done
echo "plug-in validators not found (set AMBREL_VALIDATORS to their folder): skipped"
exit 77
