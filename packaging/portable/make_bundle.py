#!/usr/bin/env python3
"""Makes the portable template: the launcher, then the runtime with the Qt
libraries and plugins it loads and their dependencies, packed and compressed
with zstd, then the bundle trailer. A portable order form is this file with
the project text and the usual trailer appended; docs/portable.md has the layout.

Usage: make_bundle.py --runtime FILE --launcher FILE --qt-plugins DIR --out FILE
"""
import argparse
import fnmatch
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

RUNTIME_NAME = "formsmith-form"   # must match FS_RUNTIME_NAME in the launcher
BUNDLE_MAGIC = b"FSBNDL01"
ARCHIVE_MAGIC = b"FSARCH01"
ENTRY_END, ENTRY_DIR, ENTRY_FILE = 0, 1, 2

# The plugins the runtime loads. The form reads no image files, so no image
# format plugin is needed: QtGui's built-in PNG, BMP, PPM, XBM and XPM readers
# cover the style's icons. Wayland's come when qt6-wayland is installed.
PLUGINS = [
    "platforms/libqxcb.so",
    "platforms/libqoffscreen.so",
    "platforms/libqwayland-generic.so",
    "platforms/libqwayland-egl.so",
    "wayland-shell-integration/*.so",
    "wayland-decoration-client/*.so",
    "wayland-graphics-integration-client/*.so",
    "platforminputcontexts/libcomposeplatforminputcontextplugin.so",
    "printsupport/libcupsprintersupport.so",
]

# Libraries every Linux desktop provides, left out of the bundle as the
# exclusion lists of the established application-bundle formats do: a copy of
# these would clash with the system's drivers, display server or C library.
EXCLUDED = [
    # the C library and the rest of glibc: they must match the running kernel
    # and the dynamic loader, and a form built here needs glibc 2.36 or newer
    "ld-linux*.so*", "libc.so.*", "libm.so.*", "libdl.so.*", "libpthread.so.*", "librt.so.*",
    "libresolv.so.*", "libutil.so.*", "libanl.so.*", "libnsl.so.*", "libmvec.so.*",
    "libBrokenLocale.so.*", "libthread_db.so.*", "libnss_*.so.*",
    # OpenGL and EGL: they come with the graphics driver
    "libGL.so.*", "libEGL.so.*", "libGLX.so.*", "libGLdispatch.so.*", "libOpenGL.so.*",
    "libGLESv2.so.*", "libdrm.so.*", "libgbm.so.*", "libglapi.so.*",
    # the X11 and xcb client libraries and their companions
    "libX11.so.*", "libX11-xcb.so.*", "libXau.so.*", "libXdmcp.so.*", "libXext.so.*",
    "libXrender.so.*", "libXfixes.so.*", "libXi.so.*", "libXcursor.so.*", "libXrandr.so.*",
    "libxcb.so.*", "libxcb-*.so.*", "libSM.so.*", "libICE.so.*", "libxshmfence.so.*",
    "libbsd.so.*", "libmd.so.*",
    # the Wayland client libraries
    "libwayland-client.so.*", "libwayland-cursor.so.*", "libwayland-egl.so.*", "libwayland-server.so.*",
    # fontconfig and freetype with what they need: fonts are the desktop's
    "libfontconfig.so.*", "libfreetype.so.*", "libexpat.so.*", "libz.so.*", "libpng16.so.*",
    "libbrotlidec.so.*", "libbrotlicommon.so.*", "libuuid.so.*",
    # the print system's client library: it talks to the desktop's own CUPS
    # and comes with it; without it the print plugin does not load and the
    # form prints to PDF files only. Its TLS and Kerberos stay out with it.
    "libcups.so.*",
]


def excluded(soname):
    return any(fnmatch.fnmatch(soname, pattern) for pattern in EXCLUDED)


def dependencies(path):
    """(soname, resolved path) pairs ldd reports for an ELF file."""
    result = subprocess.run(["ldd", path], capture_output=True, text=True, check=True)
    pairs = []
    for line in result.stdout.splitlines():
        match = re.match(r"\s*(\S+) => (\S+) \(0x", line)
        if match:
            pairs.append((match.group(1), match.group(2)))
        elif "not found" in line:
            sys.exit(f"make_bundle: {path} needs {line.strip()}")
    return pairs


def needed(path):
    """The DT_NEEDED entries of an ELF file."""
    result = subprocess.run(["patchelf", "--print-needed", path], capture_output=True, text=True, check=True)
    return result.stdout.split()


def set_runpath(path, runpath):
    subprocess.run(["patchelf", "--set-rpath", runpath, path], check=True)


def stage(runtime, plugin_dir, folder):
    """Copies everything into `folder`; returns the excluded sonames relied on."""
    os.makedirs(os.path.join(folder, "lib"))
    program = os.path.join(folder, RUNTIME_NAME)
    shutil.copyfile(runtime, program)
    os.chmod(program, 0o755)
    plugins = []
    for pattern in PLUGINS:
        for source in sorted(_glob(plugin_dir, pattern)):
            relative = os.path.relpath(source, plugin_dir)
            target = os.path.join(folder, "plugins", relative)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(source, target)
            plugins.append(target)
    # ldd says where this system resolves each library; the walk over each
    # file's own DT_NEEDED entries then stops at an excluded library, so what
    # only an excluded library needs (cups' TLS and Kerberos) stays out too.
    originals = [runtime] + [os.path.join(plugin_dir, os.path.relpath(p, os.path.join(folder, "plugins")))
                             for p in plugins]
    where = {}
    for elf in originals:
        where.update(dependencies(elf))
    libraries = {}
    system = set()
    pending = list(originals)
    while pending:
        for soname in needed(pending.pop()):
            if excluded(soname):
                system.add(soname)
            elif soname not in libraries:
                if soname not in where:
                    sys.exit(f"make_bundle: ldd did not resolve {soname}")
                libraries[soname] = os.path.realpath(where[soname])
                pending.append(libraries[soname])
    for soname, source in sorted(libraries.items()):
        target = os.path.join(folder, "lib", soname)
        shutil.copyfile(source, target)
        # Each library finds its own dependencies beside itself: RUNPATH only
        # serves the object that carries it.
        set_runpath(target, "$ORIGIN")
    set_runpath(program, "$ORIGIN/lib")
    for plugin in plugins:
        depth = os.path.relpath(os.path.join(folder, "lib"), os.path.dirname(plugin))
        set_runpath(plugin, "$ORIGIN/" + depth)
    # Qt reads qt.conf beside the program, so plugins are found without any
    # environment variable that programs the form starts would inherit.
    with open(os.path.join(folder, "qt.conf"), "w") as conf:
        conf.write("[Paths]\nPrefix=.\nPlugins=plugins\nLibraries=lib\n")
    return sorted(system)


def _glob(folder, pattern):
    directory, name = os.path.split(pattern)
    base = os.path.join(folder, directory)
    if not os.path.isdir(base):
        return []
    return [os.path.join(base, entry) for entry in os.listdir(base) if fnmatch.fnmatch(entry, name)]


def archive(folder, out):
    """Writes the folder as the launcher's archive: folders before their contents."""
    out.write(ARCHIVE_MAGIC)
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in dirs + sorted(files):
            path = os.path.join(root, name)
            relative = os.path.relpath(path, folder).encode()
            if name in dirs:
                out.write(struct.pack("<BIIQ", ENTRY_DIR, 0o755, len(relative), 0) + relative)
                continue
            mode = 0o755 if os.access(path, os.X_OK) else 0o644
            size = os.path.getsize(path)
            out.write(struct.pack("<BIIQ", ENTRY_FILE, mode, len(relative), size) + relative)
            with open(path, "rb") as data:
                shutil.copyfileobj(data, out)
    out.write(struct.pack("<BIIQ", ENTRY_END, 0, 0, 0))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runtime", required=True)
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--qt-plugins", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--level", default="19")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(dir=os.path.dirname(os.path.abspath(args.out))) as work:
        folder = os.path.join(work, "bundle")
        system = stage(args.runtime, args.qt_plugins, folder)
        packed = os.path.join(work, "bundle.archive")
        with open(packed, "wb") as out:
            archive(folder, out)
        compressed = packed + ".zst"
        # Two threads at most: the build shares the machine.
        subprocess.run(["zstd", "-q", "-f", "-T2", f"-{args.level}", packed, "-o", compressed], check=True)
        with open(compressed, "rb") as data:
            bundle = data.read()
        trailer = struct.pack("<Q", len(bundle)) + hashlib.sha256(bundle).digest() + BUNDLE_MAGIC
        partial = os.path.join(work, "portable")
        with open(partial, "wb") as out, open(args.launcher, "rb") as launcher:
            shutil.copyfileobj(launcher, out)
            out.write(bundle)
            out.write(trailer)
        os.chmod(partial, 0o755)
        os.replace(partial, args.out)
    # The system libraries the bundle relies on, one per line, for the check
    # that the form starts where only those are installed.
    with open(args.out + ".needs", "w") as needs:
        needs.write("".join(name + "\n" for name in system))


if __name__ == "__main__":
    main()
