# shellcheck shell=bash disable=SC2154
# Signing for scripts/package: the password, the signer's certificate and its checks, signing,
# and attaching published signatures. Sourced; the caller sets `build` (a folder for the
# work files), `SOURCE_DATE_EPOCH` and calls take_signing_password before it starts any other
# program.

# The password of the .p12: from CMDSEEK_SIGNING_PASSWORD (which the caller has moved into
# password_from_environment and password_in_environment, and out of the environment, before
# it started any program), from the file that CMDSEEK_SIGNING_PASSWORD_FILE names, or asked
# for without echo when there is a terminal; none when there is neither. It stays in this
# shell alone (never exported), reaches openssl and osslsigncode through a pipe only, and no
# trace (bash -x) prints it.
signing_password=""
take_signing_password() { # KEY.p12
  { local tracing=$-; set +x; } 2>/dev/null
  if [ "${password_in_environment-}" = yes ]; then
    signing_password=$password_from_environment
  elif [ -n "${CMDSEEK_SIGNING_PASSWORD_FILE-}" ]; then
    if ! IFS= read -r signing_password <"$CMDSEEK_SIGNING_PASSWORD_FILE" && [ -z "$signing_password" ]; then
      echo "cmdseek: cannot read the password from $CMDSEEK_SIGNING_PASSWORD_FILE (CMDSEEK_SIGNING_PASSWORD_FILE)" >&2
      exit 1
    fi
  elif [ -t 0 ]; then
    IFS= read -r -s -p "Password of $1 (Enter for none): " signing_password || true
    echo >&2
  fi
  password_from_environment=""
  case $tracing in *x*) set -x ;; esac
}

# with_password PROGRAM ARG...: runs openssl or osslsigncode with the password handed to it
# through a pipe (openssl: -passin; osslsigncode: -readpass), untraced. Both read a line (an
# empty file is no password to osslsigncode). Without a password they get an empty one, so
# that neither asks on the terminal by itself.
with_password() {
  { local tracing=$- status=0; set +x; } 2>/dev/null
  if [ "$1" = openssl ]; then
    "$@" -passin file:<(printf '%s\n' "$signing_password") || status=$?
  else
    "$@" -readpass <(printf '%s\n' "$signing_password") || status=$?
  fi
  case $tracing in *x*) set -x ;; esac
  return "$status"
}

# The certificates of a PEM bundle, one file each: FOLDER/1.pem, FOLDER/2.pem ...
split_certificates() { # BUNDLE FOLDER
  rm -rf "$2"
  mkdir -p "$2"
  awk -v folder="$2" '/-----BEGIN CERTIFICATE-----/ { n++ } n { print > (folder "/" n ".pem") }' "$1"
}
fingerprint_of() { openssl x509 -in "$1" -noout -fingerprint -sha256 | sed 's/^.*=//'; }
epoch_of_date() { date -u -d "$1" +%s; }
not_before_of() { epoch_of_date "$(openssl x509 -in "$1" -noout -startdate | sed 's/^notBefore=//')"; }
not_after_of() { epoch_of_date "$(openssl x509 -in "$1" -noout -enddate | sed 's/^notAfter=//')"; }
utc_of() { date -u -d "@$1" '+%Y-%m-%d %H:%M:%S UTC'; }

# The reasons openssl and osslsigncode give in a log, on one line.
causes_in() { # LOG
  sed -n 's/^.*:error:[^:]*:[^:]*:[^:]*:\([^:]*\):.*$/\1/p; s/^[[:space:]]*Error: //p' "$1" | awk '!seen[$0]++' |
    paste -sd ';' - | sed 's/;/; /g'
}

# The signer's certificate of a PEM signature, among the certificates the signature carries:
# the one whose serial number the signer names. Writes it to OUT.
signer_of_signature() { # SIGNATURE OUT
  local serial certificate found="" folder=$build/release-signature-certificates
  # openssl prints the signer's serial number in hexadecimal ("0x..."), or in decimal when small.
  serial=$(openssl pkcs7 -in "$1" -print 2>/dev/null | sed -n '/issuer_and_serial:/,/serial:/s/^ *serial: *//p' |
    head -n 1)
  case $serial in
    0x*) serial=${serial#0x} ;;
    *[!0-9]* | "") return 1 ;;
    *) serial=$(printf '%X' "$serial") ;;
  esac
  while [ "${serial#0}" != "$serial" ]; do serial=${serial#0}; done
  serial=${serial^^}
  [ -n "$serial" ] || return 1
  openssl pkcs7 -in "$1" -print_certs -out "$build/release-signature-bundle.pem" 2>/dev/null || return 1
  split_certificates "$build/release-signature-bundle.pem" "$folder"
  for certificate in "$folder"/*.pem; do
    [ -f "$certificate" ] || continue
    if [ "$(openssl x509 -in "$certificate" -noout -serial | sed 's/^serial=//; s/^0*//' | tr a-f A-F)" = "$serial" ]; then
      [ -z "$found" ] || return 1 # two certificates with that number: none is named
      found=$certificate
    fi
  done
  [ -n "$found" ] && cp "$found" "$2"
}

# The signing time a signature carries, as seconds since 1970.
signing_time_of_signature() { # SIGNATURE
  local when
  when=$(openssl pkcs7 -in "$1" -print | sed -n '/signingTime/,/TIME:/s/^ *[A-Z]*TIME://p' | head -n 1)
  [ -n "$when" ] && epoch_of_date "$when"
}

# prepare_signer KEY.p12: reads the .p12, finds the certificate of its key and checks it for
# a signature made at signing_time (the commit's time, or the certificate's start of validity
# when that is later, so that no signature predates its certificate): already valid, not
# expired, for code signing. Sets signer_certificate, signer_chain and signing_time; stops
# with the reason when the certificate will not do.
prepare_signer() {
  local p12=$1 public certificate reason="" not_before not_after now
  signer_chain=$build/release-signer-chain.pem
  signer_certificate=$build/release-signer.pem
  if ! with_password openssl pkcs12 -in "$p12" -nokeys -out "$signer_chain" 2>"$build/release-p12.log" &&
    ! with_password openssl pkcs12 -legacy -in "$p12" -nokeys -out "$signer_chain" 2>>"$build/release-p12.log"; then
    local causes
    causes=$(causes_in "$build/release-p12.log")
    echo "cmdseek: cannot read $p12${causes:+: $causes} (a wrong password, or no PKCS#12 file)" >&2
    exit 1
  fi
  # The key's public half, through a pipe: the private key is never written anywhere.
  public=$({ with_password openssl pkcs12 -in "$p12" -nocerts -nodes 2>/dev/null ||
    with_password openssl pkcs12 -legacy -in "$p12" -nocerts -nodes 2>/dev/null; } | openssl pkey -pubout 2>/dev/null) ||
    true
  [ -n "$public" ] || { echo "cmdseek: $p12 holds no private key" >&2; exit 1; }
  split_certificates "$signer_chain" "$build/release-signer-certificates"
  rm -f "$signer_certificate"
  for certificate in "$build/release-signer-certificates"/*.pem; do
    [ -f "$certificate" ] || continue
    if [ "$(openssl x509 -in "$certificate" -noout -pubkey)" = "$public" ]; then
      cp "$certificate" "$signer_certificate"
      break
    fi
  done
  [ -f "$signer_certificate" ] || { echo "cmdseek: no certificate in $p12 belongs to its key" >&2; exit 1; }

  not_before=$(not_before_of "$signer_certificate")
  not_after=$(not_after_of "$signer_certificate")
  now=$(date +%s)
  signing_time=$SOURCE_DATE_EPOCH
  [ "$not_before" -le "$signing_time" ] || signing_time=$not_before
  if [ "$signing_time" -gt "$not_after" ] || [ "$now" -gt "$not_after" ]; then
    reason="it expired on $(utc_of "$not_after")"
  elif [ "$now" -lt "$not_before" ]; then
    reason="it is valid only from $(utc_of "$not_before")"
  elif ! openssl x509 -in "$signer_certificate" -noout -ext extendedKeyUsage 2>/dev/null | grep -q 'Code Signing'; then
    reason="it is not for code signing (its extended key usage lacks codeSigning)"
  elif openssl x509 -in "$signer_certificate" -noout -ext keyUsage 2>/dev/null | grep -q 'Key Usage' &&
    ! openssl x509 -in "$signer_certificate" -noout -ext keyUsage | grep -q 'Digital Signature'; then
    reason="its key usage lacks digitalSignature"
  fi
  if [ -n "$reason" ]; then
    echo "cmdseek: the certificate of $p12 ($(openssl x509 -in "$signer_certificate" -noout -subject |
      sed 's/^subject= *//')) cannot sign: $reason; nothing was signed" >&2
    exit 1
  fi
}

# sign_file FILE SIGNATURES: signs FILE in place (SHA-256, at signing_time, so that one key and
# one commit give one set of bytes), checks that the signature verifies against the
# certificates of the .p12 and names its certificate, and keeps the detached signature,
# PEM-encoded, in SIGNATURES.
sign_file() {
  local file=$1 signed=$1.signed log=$build/release-sign.log trusted=$build/release-signer-trust.pem
  local options=(-pkcs12 "$source_of_signing" -h sha256 -time "$signing_time" -n cmdseek)
  [ -z "${CMDSEEK_TIMESTAMP_URL-}" ] || options+=(-ts "$CMDSEEK_TIMESTAMP_URL")
  if ! with_password osslsigncode sign "${options[@]}" -in "$file" -out "$signed" >"$log" 2>&1; then
    echo "cmdseek: signing $(basename "$file") failed: $(causes_in "$log") (see $log)" >&2
    exit 1
  fi
  cp "$signer_chain" "$trusted"
  [ -z "${CMDSEEK_SIGNING_CA-}" ] || cat "$CMDSEEK_SIGNING_CA" >>"$trusted"
  if ! osslsigncode verify -CAfile "$trusted" -time "$signing_time" -in "$signed" >>"$log" 2>&1; then
    echo "cmdseek: the signature of $(basename "$file") does not verify against the certificates in" \
      "$source_of_signing: $(causes_in "$log") (see $log); for a certificate whose root the .p12 lacks," \
      "name the root in CMDSEEK_SIGNING_CA" >&2
    exit 1
  fi
  mv "$signed" "$file"
  mkdir -p "$2"
  osslsigncode extract-signature -pem -in "$file" -out "$2/$(basename "$file").pem" >>"$log" 2>&1
  if ! signer_of_signature "$2/$(basename "$file").pem" "$build/release-made-by.pem" ||
    [ "$(fingerprint_of "$build/release-made-by.pem")" != "$(fingerprint_of "$signer_certificate")" ]; then
    echo "cmdseek: the signature of $(basename "$file") does not name the certificate of $source_of_signing" >&2
    exit 1
  fi
}

# Why osslsigncode would not attach or verify a signature, from its LOG: a digest that differs
# (a PE's "message digest", an MSI's "DigitalSignature") or content of another kind of file
# (an MSI's signature on a PE) mean other bytes; a signature value that does not verify, or
# anything else, no valid signature.
refuse_attached() { # SIGNATURE NAME LOG
  local causes
  causes=$(causes_in "$3")
  if grep -Eqi '^Calculated (message digest|DigitalSignature)[^:]*:.*mismatch' "$3"; then
    echo "cmdseek: $1 belongs to other bytes than the rebuilt $2 (see $3); no package written" >&2
  elif ! grep -Eqi 'signature failure|padding check failed|bad signature' <<<"$causes" &&
    grep -Eqi 'wrong tag|nested asn1 error' <<<"$causes"; then
    echo "cmdseek: $1 belongs to other bytes than the rebuilt $2: it signs another kind of file (see $3);" \
      "no package written" >&2
  else
    echo "cmdseek: $1 is no valid signature: ${causes:-osslsigncode names no cause} (see $3); no package written" >&2
  fi
  exit 1
}

# attach_signature FILE PUBLISHED SIGNATURES: attaches the published signature
# PUBLISHED/FILE.pem to the rebuilt FILE, which it must have been made for, whatever its
# certificate's dates (one that has expired since still attaches: whether to trust the signer
# is for Windows to say, and the fingerprint in the published record tells who it is). Keeps a
# copy in SIGNATURES, and the signer's certificate as $build/release-signer-FILE.pem.
attach_signature() {
  local file=$1 name signature attached=$1.signed log trusted=$build/release-attach-trust.pem latest=0 start
  local certificate
  name=$(basename "$file")
  signature=$2/$name.pem
  log=$build/release-attach-$name.log
  [ -e "$signature" ] || { echo "cmdseek: the signature $signature is missing; no package written" >&2; exit 1; }
  if ! openssl pkcs7 -in "$signature" -print_certs -out "$trusted" >"$log" 2>&1; then
    echo "cmdseek: $signature is no PEM-encoded signature; no package written" >&2
    exit 1
  fi
  # Checked at a moment when each certificate it carries was already valid.
  split_certificates "$trusted" "$build/release-attach-certificates"
  for certificate in "$build/release-attach-certificates"/*.pem; do
    [ -f "$certificate" ] || continue
    start=$(not_before_of "$certificate")
    [ "$start" -le "$latest" ] || latest=$start
  done
  [ -z "${CMDSEEK_SIGNING_CA-}" ] || cat "$CMDSEEK_SIGNING_CA" >>"$trusted"
  # osslsigncode checks the digest as it attaches (and, before 2.14, the signer against the
  # system's roots, which may fail here: the check that counts comes next). 2.14 writes
  # nothing when the digest differs.
  rm -f "$attached"
  osslsigncode attach-signature -sigin "$signature" -in "$file" -out "$attached" >>"$log" 2>&1 || true
  if [ ! -f "$attached" ] || ! osslsigncode verify -CAfile "$trusted" -time "$latest" -in "$attached" >>"$log" 2>&1; then
    refuse_attached "$signature" "$name" "$log"
  fi
  signer_of_signature "$signature" "$build/release-signer-$name.pem" || {
    echo "cmdseek: $signature does not carry the certificate it was made with; no package written" >&2
    exit 1
  }
  mv "$attached" "$file"
  mkdir -p "$3"
  cp "$signature" "$3/"
}
