"""Prints where a package goes under the install prefix argv[1], relative to it.

The interpreter's own search path decides when it has a folder of packages
under that prefix (Debian's python3: lib/python3.X/dist-packages for
/usr/local, lib/python3/dist-packages for /usr); otherwise the usual
lib/python3.X/site-packages, which PYTHONPATH then has to name."""
import os
import sys
import sysconfig

prefix = os.path.normpath(sys.argv[1])
for entry in sys.path:
    entry = os.path.normpath(entry) if entry else ""
    relative = os.path.relpath(entry, prefix) if entry.startswith(prefix + os.sep) else ""
    # lib/...: for /usr, not /usr/local's folder, which is a prefix of its own.
    if relative.startswith("lib" + os.sep) and os.path.basename(entry) in ("dist-packages", "site-packages"):
        print(relative)
        break
else:
    path = sysconfig.get_path("platlib", "posix_prefix", vars={"base": prefix, "platbase": prefix})
    print(os.path.relpath(path, prefix))
