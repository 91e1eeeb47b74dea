# shellcheck shell=bash disable=SC2154,SC2034
# Signing for scripts/package: the password, the signer's certificate, its chain and their
# checks, signing, and attaching published signatures. Sourced; the caller sets `build` (a
# folder for the logs), `run` (this run's own folder for work files, removed when it ends),
# `SOURCE_DATE_EPOCH` and calls take_signing_password before it starts any other program.

# The roots this machine trusts, as Debian's ca-certificates gathers them.
trusted_roots=/etc/ssl/certs/ca-certificates.crt

# The password of the .p12: from CMDSEEK_SIGNING_PASSWORD (which the caller has moved into
# password_from_environment and password_in_environment, and out of the environment, before
# it started any program), from the file that CMDSEEK_SIGNING_PASSWORD_FILE names, or asked
# for without echo when there is a terminal; none when there is neither
# (signing_password_given says which). It stays in this shell alone (never exported), reaches
# openssl and osslsigncode through a pipe only, and no trace (bash -x) prints it.
signing_password=""
signing_password_given=yes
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
  else
    signing_password_given=no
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
# Names as RFC 2253 writes them (CN=…), which every openssl version prints alike.
subject_of() { openssl x509 -in "$1" -noout -subject -nameopt RFC2253 | sed 's/^subject= *//'; }
issuer_of() { openssl x509 -in "$1" -noout -issuer -nameopt RFC2253 | sed 's/^issuer= *//'; }
epoch_of_date() { date -u -d "$1" +%s; }
not_before_of() { epoch_of_date "$(openssl x509 -in "$1" -noout -startdate | sed 's/^notBefore=//')"; }
not_after_of() { epoch_of_date "$(openssl x509 -in "$1" -noout -enddate | sed 's/^notAfter=//')"; }
utc_of() { date -u -d "@$1" '+%Y-%m-%d %H:%M:%S UTC'; }
# The certificate of FOLDER (made by split_certificates) with that subject, if any.
certificate_named() { # FOLDER SUBJECT
  local certificate
  for certificate in "$1"/*.pem; do
    [ -f "$certificate" ] || continue
    [ "$(subject_of "$certificate")" != "$2" ] || { echo "$certificate"; return 0; }
  done
  return 1
}

# with_fingerprint BUNDLE FINGERPRINT OUT: the certificates of BUNDLE with that SHA-256
# fingerprint.
with_fingerprint() {
  local certificate
  : >"$3"
  split_certificates "$1" "$run/fingerprinted"
  for certificate in "$run/fingerprinted"/*.pem; do
    [ -f "$certificate" ] && [ "$(fingerprint_of "$certificate")" = "$2" ] && cat "$certificate" >>"$3"
  done
  return 0
}

# The subjects of a PEM bundle, with their SHA-256 fingerprints, on one line.
subjects_in() { # BUNDLE
  local certificate
  split_certificates "$1" "$run/listed"
  for certificate in "$run/listed"/*.pem; do
    [ -f "$certificate" ] || continue
    printf '%s (SHA-256 fingerprint %s)\n' "$(subject_of "$certificate")" "$(fingerprint_of "$certificate")"
  done | paste -sd';' - | sed 's/;/; /g'
}

# The reasons openssl and osslsigncode give in a log, on one line.
causes_in() { # LOG
  sed -n 's/^.*:error:[^:]*:[^:]*:[^:]*:\([^:]*\):.*$/\1/p; s/^[[:space:]]*Error: //p' "$1" | awk '!seen[$0]++' |
    paste -sd ';' - | sed 's/;/; /g'
}

# The trust anchors for a chain. A root named in CMDSEEK_SIGNING_CA is the only root: the chain
# must end at one of its certificates. Without it, a self-signed certificate of FOLDER (a
# self-signed signer is its own anchor) and the machine's trusted roots count; who signed is
# then what CMDSEEK_SIGNER_FINGERPRINT pins.
gather_anchors() { # FOLDER OUT
  : >"$2"
  if [ -n "${CMDSEEK_SIGNING_CA-}" ]; then
    if ! grep -q -- '-----BEGIN CERTIFICATE-----' "$CMDSEEK_SIGNING_CA" 2>/dev/null; then
      echo "cmdseek: CMDSEEK_SIGNING_CA names $CMDSEEK_SIGNING_CA, which is no file of PEM certificates; no package written" >&2
      exit 1
    fi
    cat "$CMDSEEK_SIGNING_CA" >>"$2"
    return
  fi
  unpinned_anchors "$1" "$2"
}
unpinned_anchors() { # FOLDER OUT: the self-signed certificates of FOLDER and the machine's roots
  local certificate subject
  for certificate in "$1"/*.pem; do
    [ -f "$certificate" ] || continue
    subject=$(subject_of "$certificate")
    [ "$subject" != "$(issuer_of "$certificate")" ] || cat "$certificate" >>"$2"
  done
  [ ! -r "$trusted_roots" ] || cat "$trusted_roots" >>"$2"
}

# root_of_chain CERTIFICATE FOLDER ANCHORS TIME OUT: after check_chain, the one certificate of
# ANCHORS that the chain ends at, told by its key and not by its name alone (a root re-keyed
# under the same name is another root), copied to OUT.
root_of_chain() {
  local candidate
  split_certificates "$3" "$run/root-candidates"
  for candidate in "$run/root-candidates"/*.pem; do
    [ -f "$candidate" ] && [ "$(subject_of "$candidate")" = "${chain_subjects[-1]}" ] || continue
    if openssl verify -no-CApath -no-CAstore -attime "$4" -CAfile "$candidate" -untrusted "$run/untrusted.pem" \
      "$1" >/dev/null 2>&1; then
      cp "$candidate" "$5"
      return 0
    fi
  done
  return 1
}

# check_chain CERTIFICATE FOLDER ANCHORS TIME: the chain from CERTIFICATE through the
# certificates of FOLDER to one of ANCHORS (and no other root), each valid at TIME. On success chain_subjects holds
# the subjects from CERTIFICATE to the anchor; otherwise chain_fault says which certificate is
# at fault and why, and chain_code is openssl's code.
check_chain() {
  local log=$run/verify.log line
  chain_subjects=()
  chain_fault=""
  chain_code=""
  cat "$2"/*.pem >"$run/untrusted.pem" 2>/dev/null || true
  if openssl verify -no-CApath -no-CAstore -attime "$4" -show_chain -nameopt RFC2253 -CAfile "$3" \
    -untrusted "$run/untrusted.pem" "$1" >"$log" 2>&1; then
    while IFS= read -r line; do
      [[ "$line" == depth=*:\ * ]] || continue
      line=${line#depth=*: }
      chain_subjects+=("${line% (untrusted)}")
    done <"$log"
    return 0
  fi
  # openssl names each certificate at fault, the one nearest the anchor first.
  chain_code=$(sed -n 's/^error \([0-9]*\) at [0-9]* depth lookup:.*/\1/p' "$log" | head -n 1)
  chain_fault=$(awk '/^error [0-9]+ at [0-9]+ depth lookup:/ { sub(/^error [0-9]+ at [0-9]+ depth lookup: /, ""); print previous ": " $0; exit } { previous = $0 }' "$log")
  [ -n "$chain_fault" ] || chain_fault=$(causes_in "$log")
  return 1
}

in_chain() { # SUBJECT: whether it is one of chain_subjects
  local subject
  for subject in "${chain_subjects[@]}"; do [ "$subject" != "$1" ] || return 0; done
  return 1
}

# prepare_signer KEY.p12: reads the .p12, finds the certificate of its key and checks it for
# a signature made at signing_time (the commit's time, or the certificate's start of validity
# when that is later, so that no signature predates its certificate): already valid, not
# expired, for code signing; then its chain to a trusted root, each certificate valid at the
# signing time and now. Writes signing_p12, the key with the signer's chain alone (other
# certificates of the .p12 are left out, with a warning). Sets signer_certificate,
# signing_anchors, chain_text, root_certificate and signing_time; stops with the reason when
# the certificate will not do.
prepare_signer() {
  local p12=$1 public certificate reason="" not_before not_after now legacy=() causes subject issuer from to
  local all=$run/p12-certificates.pem folder=$run/p12 extra=() at other
  signer_certificate=$run/signer.pem
  signing_anchors=$run/signing-anchors.pem
  if ! with_password openssl pkcs12 -in "$p12" -nokeys -out "$all" 2>"$build/release-p12.log"; then
    legacy=(-legacy)
    if ! with_password openssl pkcs12 -legacy -in "$p12" -nokeys -out "$all" 2>>"$build/release-p12.log"; then
      if [ "$signing_password_given" = no ] && grep -qi 'mac verify' "$build/release-p12.log"; then
        echo "cmdseek: $p12 needs a password, and none was given: put it in the file that" \
          "CMDSEEK_SIGNING_PASSWORD_FILE names (or in CMDSEEK_SIGNING_PASSWORD), or run on a terminal to" \
          "be asked; nothing was signed" >&2
        exit 1
      fi
      causes=$(causes_in "$build/release-p12.log")
      echo "cmdseek: cannot read $p12${causes:+: $causes} (a wrong password, or no PKCS#12 file)" >&2
      exit 1
    fi
  fi
  # The key's public half, through a pipe.
  public=$(with_password openssl pkcs12 "${legacy[@]}" -in "$p12" -nocerts -nodes 2>/dev/null |
    openssl pkey -pubout 2>/dev/null) || true
  [ -n "$public" ] || { echo "cmdseek: $p12 holds no private key" >&2; exit 1; }
  split_certificates "$all" "$folder"
  rm -f "$signer_certificate"
  for certificate in "$folder"/*.pem; do
    [ -f "$certificate" ] || continue
    if [ "$(openssl x509 -in "$certificate" -noout -pubkey)" = "$public" ]; then
      cp "$certificate" "$signer_certificate"
      break
    fi
  done
  [ -f "$signer_certificate" ] || { echo "cmdseek: no certificate in $p12 belongs to its key" >&2; exit 1; }
  subject=$(subject_of "$signer_certificate")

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
  else
    gather_anchors "$folder" "$signing_anchors"
    for at in "$signing_time" "$now"; do
      check_chain "$signer_certificate" "$folder" "$signing_anchors" "$at" && continue
      certificate=$(certificate_named "$folder" "${chain_fault%: *}") || certificate=""
      case $chain_code in
        2 | 20)
          issuer=$(issuer_of "${certificate:-$signer_certificate}")
          reason="its chain ends at ${chain_fault%: *}, whose issuer ($issuer)"
          if [ -n "${CMDSEEK_SIGNING_CA-}" ]; then
            reason+=" is none of the roots in CMDSEEK_SIGNING_CA ($CMDSEEK_SIGNING_CA: $(subjects_in "$CMDSEEK_SIGNING_CA")):"
            reason+=" name the root of this chain there"
          else
            reason+=" is neither in the .p12 nor among this machine's trusted roots ($trusted_roots):"
            reason+=" name that root's PEM file in CMDSEEK_SIGNING_CA"
          fi
          ;;
        9 | 10)
          reason="the certificate ${chain_fault%: *} of its chain"
          # A root named in CMDSEEK_SIGNING_CA or trusted here is among the anchors.
          if [ -z "$certificate" ]; then
            split_certificates "$signing_anchors" "$run/anchor-list"
            certificate=$(certificate_named "$run/anchor-list" "${chain_fault%: *}") || certificate=""
          fi
          if [ -n "$certificate" ]; then
            from=$(utc_of "$(not_before_of "$certificate")")
            to=$(utc_of "$(not_after_of "$certificate")")
            reason+=" is valid from $from to $to"
          else
            reason+=" is not valid"
          fi
          reason+=", and so not $([ "$at" = "$now" ] && echo now || echo "at the signing time, $(utc_of "$at")"):"
          if [ "$chain_code" = 9 ]; then
            # Not yet valid: a later signing time, or a CA certificate valid earlier, will do.
            reason+=" sign a commit made once it is valid (SOURCE_DATE_EPOCH sets the signing time), or give the"
            reason+=" CA's certificate that was valid then"
          else
            reason+=" the CA's current certificate is needed in the .p12 or in CMDSEEK_SIGNING_CA"
          fi
          ;;
        *) reason="its chain does not verify: $chain_fault" ;;
      esac
      break
    done
  fi
  if [ -n "$reason" ]; then
    echo "cmdseek: the certificate of $p12 ($subject) cannot sign: $reason; nothing was signed" >&2
    exit 1
  fi

  # The signer's chain as the .p12 holds it, without other certificates.
  signer_fingerprint=$(fingerprint_of "$signer_certificate")
  : >"$run/signer-issuers.pem"
  for certificate in "$folder"/*.pem; do
    [ -f "$certificate" ] || continue
    [ "$(fingerprint_of "$certificate")" != "$signer_fingerprint" ] || continue
    other=$(subject_of "$certificate")
    if in_chain "$other"; then
      cat "$certificate" >>"$run/signer-issuers.pem"
    else
      extra+=("$other")
    fi
  done
  if [ ${#extra[@]} -ne 0 ]; then
    echo "cmdseek: warning: $p12 also holds certificates outside the signer's chain, which the signatures" \
      "leave out: $(printf '%s; ' "${extra[@]}" | sed 's/; $//')" >&2
  fi
  root_certificate=$run/signing-root.pem
  root_of_chain "$signer_certificate" "$folder" "$signing_anchors" "$signing_time" "$root_certificate" ||
    { echo "cmdseek: the root of the chain of $p12 cannot be told among its anchors; nothing was signed" >&2; exit 1; }
  chain_text=$(printf '%s < ' "${chain_subjects[@]}" | sed 's/ < $//')
  # The key with that chain, for osslsigncode: a .p12 in this run's own private folder, under
  # the same password, removed when the run ends.
  private_file signing_p12 signer.p12
  local key_and_chain=(-export -inkey /dev/stdin -in "$signer_certificate" -out "$signing_p12")
  [ ! -s "$run/signer-issuers.pem" ] || key_and_chain+=(-certfile "$run/signer-issuers.pem")
  { local tracing=$-; set +x; } 2>/dev/null
  with_password openssl pkcs12 "${legacy[@]}" -in "$p12" -nocerts -nodes 2>/dev/null |
    openssl pkcs12 "${key_and_chain[@]}" -passout file:<(printf '%s\n' "$signing_password") ||
    { echo "cmdseek: cannot gather the key of $p12 with its chain$(space_left_in "$run")" >&2; exit 1; }
  case $tracing in *x*) set -x ;; esac
  # openssl ends well even where the disk took none of it: the file is read back.
  if ! with_password openssl pkcs12 "${legacy[@]}" -in "$signing_p12" -noout 2>/dev/null; then
    echo "cmdseek: the key of $p12 with its chain could not be written whole to $signing_p12$(space_left_in "$run");" \
      "nothing was signed" >&2
    exit 1
  fi
}

# ": no space left in FOLDER" where its file system is full, else nothing.
space_left_in() { # FOLDER
  local free
  free=$(df -P -k -- "$1" 2>/dev/null | awk 'NR == 2 { print $4 }')
  [ -z "$free" ] || [ "$free" -gt 64 ] || printf ': no space left in %s (%s KiB free)' "$1" "$free"
}

# The signer's certificate of a PEM signature, among the certificates the signature carries:
# the one whose serial number the signer names. Writes it to OUT.
signer_of_signature() { # SIGNATURE OUT
  local serial certificate found="" folder=$run/signature-certificates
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
  openssl pkcs7 -in "$1" -print_certs -out "$run/signature-bundle.pem" 2>/dev/null || return 1
  split_certificates "$run/signature-bundle.pem" "$folder"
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

# sign_file FILE SIGNATURES: signs FILE in place (SHA-256, at signing_time, so that one key and
# one commit give one set of bytes), checks that the signature verifies against the signer's
# anchor and names its certificate, and keeps the detached signature, PEM-encoded, in
# SIGNATURES with root.txt, which names the root its chain ends at.
sign_file() {
  local file=$1 signed=$1.signed log=$build/release-sign.log
  local options=(-pkcs12 "$signing_p12" -h sha256 -time "$signing_time" -n cmdseek)
  [ -z "${CMDSEEK_TIMESTAMP_URL-}" ] || options+=(-ts "$CMDSEEK_TIMESTAMP_URL")
  if ! with_password osslsigncode sign "${options[@]}" -in "$file" -out "$signed" >"$log" 2>&1; then
    echo "cmdseek: signing ${file##*/} failed: $(causes_in "$log") (see $log)" >&2
    exit 1
  fi
  if ! osslsigncode verify -CAfile "$signing_anchors" -time "$signing_time" -in "$signed" >>"$log" 2>&1; then
    echo "cmdseek: the signature of ${file##*/} does not verify against the chain of" \
      "$source_of_signing: $(causes_in "$log") (see $log)" >&2
    exit 1
  fi
  mv "$signed" "$file"
  mkdir -p "$2"
  osslsigncode extract-signature -pem -in "$file" -out "$2/$(basename "$file").pem" >>"$log" 2>&1
  if ! signer_of_signature "$2/$(basename "$file").pem" "$run/made-by.pem" ||
    [ "$(fingerprint_of "$run/made-by.pem")" != "$signer_fingerprint" ]; then
    echo "cmdseek: the signature of $(basename "$file") does not name the certificate of $source_of_signing" >&2
    exit 1
  fi
  local root_subject root_fingerprint
  root_subject=$(subject_of "$root_certificate")
  root_fingerprint=$(fingerprint_of "$root_certificate")
  printf 'The chain of these signatures ends at this root:\nsubject: %s\nSHA-256 fingerprint: %s\n' \
    "$root_subject" "$root_fingerprint" >"$2/root.txt"
}

# Whether a PEM signature was cut short: the length its DER encoding declares against the
# bytes it has. Prints "HAS of DECLARED" when it is short.
truncated_signature() { # SIGNATURE
  local der=$run/truncated.der first length count has
  sed -n '/-----BEGIN/,/-----END/{/-----/d;p}' "$1" | openssl base64 -d -out "$der" 2>/dev/null || return 1
  has=$(stat -c %s "$der")
  [ "$has" -ge 2 ] || return 1
  read -r first length <<<"$(od -An -tu1 -N2 "$der")"
  [ "$first" = 48 ] || return 1
  if [ "$length" -lt 128 ]; then
    length=$((length + 2))
  else
    count=$((length - 128))
    [ "$count" -ge 1 ] && [ "$count" -le 4 ] && [ "$has" -ge $((2 + count)) ] || return 1
    length=0
    local byte
    for byte in $(od -An -tu1 -j2 -N"$count" "$der"); do length=$((length * 256 + byte)); done
    length=$((length + 2 + count))
  fi
  [ "$has" -lt "$length" ] || return 1
  echo "$has of $length"
}

# prepare_attach PUBLISHED VERSION: before anything is built, checks the published signatures
# of that version: both present and whole, made by one signer (the expected one, when
# CMDSEEK_SIGNER_FINGERPRINT names it), whose chain ends at a root that the signature carries,
# that CMDSEEK_SIGNING_CA names or that this machine trusts. Sets attach_anchors, attach_time
# (a moment when each certificate the signatures carry was valid) and chain_text.
prepare_attach() {
  local published=$1 names=(cmdseek.exe "cmdseek-$2-windows-x64.msi") name signature short certificate start
  local expected="" signer first_signer=""
  if [ -n "${CMDSEEK_SIGNER_FINGERPRINT-}" ]; then
    expected=$(tr -d ': ' <<<"$CMDSEEK_SIGNER_FINGERPRINT" | tr a-f A-F)
    [[ "$expected" =~ ^[0-9A-F]{64}$ ]] || {
      echo "cmdseek: CMDSEEK_SIGNER_FINGERPRINT is $CMDSEEK_SIGNER_FINGERPRINT, which is no SHA-256" \
        "fingerprint (64 hexadecimal digits, colons allowed); no package written" >&2
      exit 1
    }
  fi
  attach_time=0
  for name in "${names[@]}"; do
    signature=$published/$name.pem
    if [ ! -e "$signature" ]; then
      local others
      others=$(cd "$published" && ls -- cmdseek-*-windows-x64.msi.pem 2>/dev/null | sed 's/^cmdseek-\(.*\)-windows-x64\.msi\.pem$/\1/' |
        paste -sd' ' -) || true
      if [ -n "$others" ]; then
        echo "cmdseek: $published holds the signatures of $others, not of $2, the version of this source:" \
          "check out the commit of that release, or download the signatures of $2; no package written" >&2
      else
        echo "cmdseek: the signature $signature is missing; no package written" >&2
      fi
      exit 1
    fi
    if ! openssl pkcs7 -in "$signature" -print_certs -out "$run/carried-$name.pem" >/dev/null 2>&1; then
      if short=$(truncated_signature "$signature"); then
        echo "cmdseek: $signature is truncated (it holds $short bytes): download it again; no package written" >&2
      else
        echo "cmdseek: $signature is no PEM-encoded signature; no package written" >&2
      fi
      exit 1
    fi
    signer_of_signature "$signature" "$run/signer-$name.pem" || {
      echo "cmdseek: $signature does not carry the certificate it was made with; no package written" >&2
      exit 1
    }
    signer=$(fingerprint_of "$run/signer-$name.pem")
    if [ -z "$first_signer" ]; then
      first_signer=$signer
    elif [ "$signer" != "$first_signer" ]; then
      echo "cmdseek: $signature is signed by another certificate than $published/${names[0]}.pem ($signer" \
        "against $first_signer); no package written" >&2
      exit 1
    fi
    if [ -n "$expected" ] && [ "$(tr -d : <<<"$signer")" != "$expected" ]; then
      echo "cmdseek: $signature is signed by $(subject_of "$run/signer-$name.pem") (SHA-256 fingerprint $signer)," \
        "not by the signer you expect, $CMDSEEK_SIGNER_FINGERPRINT (CMDSEEK_SIGNER_FINGERPRINT); no package written" >&2
      exit 1
    fi
    split_certificates "$run/carried-$name.pem" "$run/carried-$name"
    for certificate in "$run/carried-$name"/*.pem; do
      [ -f "$certificate" ] || continue
      start=$(not_before_of "$certificate")
      [ "$start" -le "$attach_time" ] || attach_time=$start
    done
  done
  # The root the release names (root.txt) pins the chain as CMDSEEK_SIGNING_CA does: by its
  # fingerprint, among the roots CMDSEEK_SIGNING_CA names when it names some.
  local root_file=$published/root.txt named_root="" named_subject="" pinned
  if [ -f "$root_file" ]; then
    named_root=$(sed -n 's/^SHA-256 fingerprint: //p' "$root_file")
    named_subject=$(sed -n 's/^subject: //p' "$root_file")
    [[ "$named_root" =~ ^([0-9A-F]{2}:){31}[0-9A-F]{2}$ ]] || {
      echo "cmdseek: $root_file names no SHA-256 fingerprint of a root; no package written" >&2
      exit 1
    }
  fi
  attach_anchors=$run/attach-anchors.pem
  for name in "${names[@]}"; do
    gather_anchors "$run/carried-$name" "$attach_anchors"
    if [ -n "$named_root" ]; then
      with_fingerprint "$attach_anchors" "$named_root" "$run/pinned.pem"
      if [ ! -s "$run/pinned.pem" ] && [ -n "${CMDSEEK_SIGNING_CA-}" ]; then
        echo "cmdseek: $root_file names the root $named_subject (SHA-256 fingerprint $named_root), which is" \
          "none of the roots in CMDSEEK_SIGNING_CA ($CMDSEEK_SIGNING_CA: $(subjects_in "$CMDSEEK_SIGNING_CA"));" \
          "no package written" >&2
        exit 1
      fi
      cp "$run/pinned.pem" "$attach_anchors"
    fi
    pinned=$([ -n "$named_root${CMDSEEK_SIGNING_CA-}" ] && echo yes || echo no)
    if [ ! -s "$attach_anchors" ]; then
      # The named root is nowhere here: the chain is judged against the roots that would count
      # without it, to tell where it ends, if anywhere.
      : >"$run/unpinned-anchors.pem"
      unpinned_anchors "$run/carried-$name" "$run/unpinned-anchors.pem"
      check_chain "$run/signer-$name.pem" "$run/carried-$name" "$run/unpinned-anchors.pem" "$attach_time" ||
        true
      [ -n "$chain_code" ] || chain_code=20
    elif check_chain "$run/signer-$name.pem" "$run/carried-$name" "$attach_anchors" "$attach_time"; then
      attach_root=$run/attach-root.pem
      root_of_chain "$run/signer-$name.pem" "$run/carried-$name" "$attach_anchors" "$attach_time" "$attach_root" ||
        { echo "cmdseek: the root of the chain of $published/$name.pem cannot be told; no package written" >&2; exit 1; }
      continue
    fi
    case $chain_code in
      2 | 20 | 18 | 19)
        certificate=$(certificate_named "$run/carried-$name" "${chain_fault%: *}") || certificate=$run/signer-$name.pem
        # Where the chain does end, when a named root pinned it.
        local other_root="" other=$run/unpinned-anchors.pem
        if [ "$pinned" = yes ]; then
          : >"$other"
          unpinned_anchors "$run/carried-$name" "$other"
          [ -z "${CMDSEEK_SIGNING_CA-}" ] || cat "$CMDSEEK_SIGNING_CA" >>"$other"
          other_root=$run/other-root.pem
          if check_chain "$run/signer-$name.pem" "$run/carried-$name" "$other" "$attach_time" &&
            root_of_chain "$run/signer-$name.pem" "$run/carried-$name" "$other" "$attach_time" "$other_root"; then
            echo "cmdseek: the chain of $published/$name.pem ends at $(subject_of "$other_root") (SHA-256" \
              "fingerprint $(fingerprint_of "$other_root")), not at the root that" \
              "$([ -n "$named_root" ] && echo "$root_file names, $named_subject (SHA-256 fingerprint $named_root)" ||
                echo "CMDSEEK_SIGNING_CA names ($(subjects_in "$CMDSEEK_SIGNING_CA"))"):" \
              "these signatures are not the ones that root vouches for; no package written" >&2
            exit 1
          fi
        fi
        local named=""
        [ -z "$named_root" ] || named=" (the release names it in $root_file: $named_subject, SHA-256 fingerprint $named_root)"
        named="$(issuer_of "$certificate")$named"
        if [ -n "${CMDSEEK_SIGNING_CA-}" ]; then
          echo "cmdseek: the chain of $published/$name.pem ends at ${chain_fault%: *}, issued by $named, which is" \
            "none of the roots in CMDSEEK_SIGNING_CA ($CMDSEEK_SIGNING_CA: $(subjects_in "$CMDSEEK_SIGNING_CA")):" \
            "name that root there; no package written" >&2
        else
          echo "cmdseek: the chain of $published/$name.pem ends at ${chain_fault%: *}, issued by" \
            "$named, a root that is neither in the signature nor among this machine's trusted roots" \
            "($trusted_roots): get that root's certificate, check its fingerprint, and name its PEM file in" \
            "CMDSEEK_SIGNING_CA; no package written" >&2
        fi
        ;;
      *) echo "cmdseek: $published/$name.pem is no valid signature: its chain does not verify: $chain_fault; no package written" >&2 ;;
    esac
    exit 1
  done
  if [ -z "$named_root${CMDSEEK_SIGNING_CA-}$expected" ]; then
    echo "cmdseek: note: no root is named (no root.txt beside the signatures, no CMDSEEK_SIGNING_CA), so a" \
      "chain that ends at this machine's trusted roots or at a self-signed signer is taken; name the expected" \
      "signer in CMDSEEK_SIGNER_FINGERPRINT to take no other" >&2
  fi
  chain_text=$(printf '%s < ' "${chain_subjects[@]}" | sed 's/ < $//')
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
# PUBLISHED/FILE.pem, which prepare_attach has checked, to the rebuilt FILE, which it must have
# been made for, whatever its certificate's dates (one that has expired since still attaches).
# Keeps a copy in SIGNATURES, with the published root.txt.
attach_signature() {
  local file=$1 name signature attached=$1.signed log
  name=$(basename "$file")
  signature=$2/$name.pem
  log=$build/release-attach-$name.log
  # osslsigncode checks the digest as it attaches (and, before 2.14, the signer against the
  # system's roots, which may fail here: the check that counts comes next). 2.14 writes
  # nothing when the digest differs.
  rm -f "$attached"
  osslsigncode attach-signature -sigin "$signature" -in "$file" -out "$attached" >"$log" 2>&1 || true
  if [ ! -f "$attached" ] ||
    ! osslsigncode verify -CAfile "$attach_anchors" -time "$attach_time" -in "$attached" >>"$log" 2>&1; then
    refuse_attached "$signature" "$name" "$log"
  fi
  mv "$attached" "$file"
  mkdir -p "$3"
  cp "$signature" "$3/"
  [ ! -f "$2/root.txt" ] || cp "$2/root.txt" "$3/"
}
