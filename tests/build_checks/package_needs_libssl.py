#!/usr/bin/env python3
"""The package of a plain compile must depend on OpenSSL's libcrypto, which the
runtime and both decryptors use for modern (X25519) blocks: dpkg-shlibdeps,
run on the programs as the package build runs it, lists libssl3."""
import os
import subprocess
import sys
import tempfile


def main(programs):
    with tempfile.TemporaryDirectory() as folder:
        os.mkdir(os.path.join(folder, "debian"))
        with open(os.path.join(folder, "debian", "control"), "w") as control:
            control.write("Source: formsmith\n\nPackage: formsmith\nArchitecture: any\n")
        result = subprocess.run(["dpkg-shlibdeps", "-O"] + [os.path.abspath(p) for p in programs],
                                cwd=folder, capture_output=True, text=True)
    if result.returncode != 0:
        print(result.stderr)
        return 1
    depends = [d.strip() for d in result.stdout.split("=", 1)[-1].split(",")]
    if not any(d.startswith("libssl3") for d in depends):
        print("no libssl3 in", depends)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
