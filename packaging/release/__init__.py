"""The Windows release of cmdseek: scripts/package builds it into dist/, scripts/export writes a
source export it can check. One module a job: runs (programs, signals, messages), folders (who
may change what the run touches), signing, msi, manifests, record."""
