#!/bin/sh
# The function libraries keep no writable data of their own: every buffer,
# cache and seam belongs to the object or the call that uses it, so that two
# runs (or two threads) never share state. Thread-local, read-only and
# relocation-read-only data are fine; so is the CRC kernel, chosen once at
# start for the processor, the flag that a stop signal sets and the pipe
# it writes to (a signal handler can reach nothing else:
# system/stop_signals_posix.cpp), and what
# the toolchain adds of its own (the exception personality's reference,
# AddressSanitizer's one-definition markers).
# Usage: no_writable_globals.sh LIBRARY...
set -eu
found=0
for lib in "$@"; do
  # An object symbol in .data or .bss (or their per-symbol sections), but
  # not in .data.rel.ro, .tdata or .tbss.
  hits=$(objdump -t "$lib" | awk '$3 == "O" && $4 ~ /^\.(data|bss)(\.|$)/ && $4 !~ /^\.data\.rel\.ro/' |
    grep -v -e 'DW\.ref\.' -e 'ActiveEvE6active' -e 'g_stop_signal_arrived' -e 'g_stop_signal_pipe' -e '__odr_asan' || true)
  if [ -n "$hits" ]; then
    echo "$lib holds writable data:"
    echo "$hits"
    found=1
  fi
done
exit $found
