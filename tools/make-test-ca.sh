#!/usr/bin/env bash
# Makes the test world's certificates in a folder (made if missing), fresh each time:
#   ca.pem               the test CA the client is told to trust
#   localhost.pem/.key   127.0.0.1 and localhost, signed by the test CA
#   otherhost.pem/.key   another host name only (cdn.other.invalid), signed by the test CA
#   unknown-ca.pem       a second CA nobody trusts
#   stranger.pem/.key    127.0.0.1 and localhost, signed by that unknown CA
# Keys are EC P-256; certificates last two days.
set -euo pipefail
out=${1:?usage: make-test-ca.sh FOLDER}
mkdir -p "$out"
cd "$out"
command -v openssl >/dev/null || { echo "openssl is needed (tools/deps.sh)" >&2; exit 1; }

ca() {  # ca NAME SUBJECT
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj "/CN=$2" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
    -keyout "$1.key" -out "$1.pem" 2>/dev/null
}

leaf() {  # leaf NAME CA COMMON-NAME SUBJECT-ALT-NAMES
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=$3" \
    -keyout "$1.key" -out "$1.csr" 2>/dev/null
  printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$4" >"$1.ext"
  openssl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2.key" -CAcreateserial -days 2 \
    -extfile "$1.ext" -out "$1.pem" 2>/dev/null
  rm -f "$1.csr" "$1.ext"
}

ca ca "Torvanex test CA"
ca unknown-ca "Unknown test CA"
leaf localhost ca localhost "IP:127.0.0.1,DNS:localhost"
leaf otherhost ca cdn.other.invalid "DNS:cdn.other.invalid"
leaf stranger unknown-ca localhost "IP:127.0.0.1,DNS:localhost"
rm -f ./*.srl
