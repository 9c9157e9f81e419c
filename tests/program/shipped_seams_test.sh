#!/usr/bin/env bash
# The shipped program holds none of the test seams: of namespace seams it has only the
# calls the platform layer makes (which do nothing there), nothing that keeps a frame,
# a failure plan or a message box, and nothing of the tests' own interface. A binary
# built with the real seams is checked the same way, to show the check can fail.
#   shipped_seams_test.sh PROGRAM BINARY_WITH_SEAMS
set -euo pipefail
program=$1
with_seams=$2

# Every symbol of namespace seams, one a line, without its address and kind.
seam_symbols() { nm -C "$1" | sed -n 's/^[0-9a-f]* [A-Za-z] \(seams::.*\)/\1/p' | sort -u; }

# What platform/seams/seams.h declares: the calls and the record a message box is
# passed in (whose members an unoptimised build emits).
layer_calls='^seams::((ShouldFail|RecordMessageBox|RunIdleHook|CountCreated|CountDestroyed|RecordCreateDevice|RecordPresented)\(|MessageBoxRecord::)'

status=0
if extra=$(seam_symbols "$program" | grep -Ev "$layer_calls"); then
  echo "$program holds test seams:" >&2
  echo "$extra" >&2
  status=1
fi
for needed in 'seams::(anonymous namespace)::g_presented' 'seams::(anonymous namespace)::g_failures' \
  'seams::LastPresentedFrame(' 'seams::FailNthCall(' 'seams::PressKey(' 'seams::LiveWindows('; do
  if ! seam_symbols "$with_seams" | grep -qF "$needed"; then
    echo "$with_seams lacks $needed: the check above would not see it either" >&2
    status=1
  fi
done
exit $status
