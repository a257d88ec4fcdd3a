#!/bin/sh
# Above the seam (system/) nothing touches the system: no source or header
# of these folders includes a system header (a C or POSIX header, <*.h>,
# or <csignal> and <cerrno>, their C++ forms) or the seam's own headers for
# the system (system/*_posix.h, which hand out descriptors and errno
# texts), or names errno. The compiler's intrinsics (<immintrin.h>) are no
# system and may be included, nor are the libraries that only compute:
# ISA-L's CRC (<isa-l/crc.h>), OpenSSL's digests (<openssl/evp.h>) and
# xxHash (<xxhash.h>, and <xxh_x86dispatch.h> for its dispatching entries).
#   no_system_above_the_seam.sh SOURCE_DIR FOLDER...
set -eu
src=$1
shift
cd "$src"
files=$(find "$@" \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
bad=0
headers=$(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<([^>]*\.h|csignal|cerrno)>' $files |
  grep -vE '<(immintrin|x86intrin|cpuid|isa-l/crc|openssl/evp|xxhash|xxh_x86dispatch)\.h>' || true)
if [ -n "$headers" ]; then
  echo "System headers above the seam (system/ holds them):"
  echo "$headers"
  bad=1
fi
inside=$(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"system/[^"]*_posix\.h"' $files || true)
if [ -n "$inside" ]; then
  echo "The seam's headers for the system above the seam (its portable headers are x.h):"
  echo "$inside"
  bad=1
fi
named=$(grep -Hnw 'errno' $files || true)
if [ -n "$named" ]; then
  echo "errno above the seam (system/ speaks in its own kinds, Failure):"
  echo "$named"
  bad=1
fi
exit $bad
