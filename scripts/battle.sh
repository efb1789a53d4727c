#!/usr/bin/env bash
# Set-up, build, then one whole offline match headless on the embedded defaults.
# Extra arguments go to battle (see build/apps/battle/battle --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh --target battle
exec build/apps/battle/battle "$@"
