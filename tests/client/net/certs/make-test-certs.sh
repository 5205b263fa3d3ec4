#!/bin/sh
# Regenerates the TEST-ONLY certificates of the transport tests: a CA, a
# server certificate for localhost/127.0.0.1 and one for another host name,
# both signed by that CA. The keys are for tests on 127.0.0.1 only.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

openssl req -x509 -newkey rsa:2048 -nodes -days 36500 -subj "/CN=Krel Test CA" \
  -keyout "$tmp/ca.key" -out test-ca.pem \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null

sign() {  # name subjectAltName
  openssl req -newkey rsa:2048 -nodes -subj "/CN=$1" -keyout "test-$1.key" -out "$tmp/$1.csr" 2>/dev/null
  printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$2" > "$tmp/$1.ext"
  openssl x509 -req -in "$tmp/$1.csr" -CA test-ca.pem -CAkey "$tmp/ca.key" -set_serial "0x$(openssl rand -hex 8)" \
    -days 36500 -extfile "$tmp/$1.ext" -out "test-$1.pem" 2>/dev/null
}
sign localhost "DNS:localhost,IP:127.0.0.1"
sign otherhost "DNS:otherhost.invalid"
