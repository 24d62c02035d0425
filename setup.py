"""Builds the Python package calfmt with the project's CMake build.

The package that goes into a wheel (or site-packages) holds everything it
runs on:

    calfmt/*.py, _version.py                 the package
    calfmt/_calfmt.cpython-*.so              the extension (RUNPATH $ORIGIN)
    calfmt/libcalfmt.so.1                    the library it is a door on
    calfmt/calfmt/{calbasic,calstmpw,calstmpd}.so, formats.json
    calfmt/calfmt/calfmt-icu.so              the ICU plugin

laid out as an install whose lib directory is the package folder: libcalfmt
finds the modules and the plugin from its own file, as in any install. The
build runs CMake once for the interpreter that runs this file, without the
test suites, the benchmarks and the command-line tool, in build-pip/ (CMAKE_BUILD_PARALLEL_LEVEL
jobs, all cores when unset).
"""
import os
import shutil
import subprocess
import sys
import sysconfig
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent

# What an install puts in its lib directory for developers only.
DEVELOPMENT_ONLY = {"libcalfmt.so", "libcalfmt.a", "pkgconfig", "cmake"}


def run(command):
    print("calfmt:", " ".join(str(part) for part in command), flush=True)
    subprocess.run([str(part) for part in command], check=True)


class CMakeBuild(build_ext):
    """Configures, builds and installs the project into a staging tree, then
    copies the package folder of that tree (less the development files) to
    where setuptools collects the package."""

    def build_extension(self, ext):
        temp = Path(self.build_temp).resolve()
        tree, stage = temp / "cmake", temp / "stage"
        package = Path(self.get_ext_fullpath(ext.name)).resolve().parent
        configure = [
            "cmake", "-S", ROOT, "-B", tree,
            "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DCALFMT_BENCH=OFF", "-DCALFMT_TESTS=OFF", "-DCALFMT_TOOLS=OFF", "-DCALFMT_SQL=OFF",
            f"-DCALFMT_PYTHON={sys.executable}",
            # The package folder is the install's lib directory: the
            # extension's RUNPATH is $ORIGIN, the modules and the plugin lie
            # in its calfmt/ folder. The prefix is this interpreter's folder of
            # packages, the last place the library looks in.
            f"-DCMAKE_INSTALL_PREFIX={sysconfig.get_path('platlib')}",
            "-DCALFMT_INSTALL_PYTHONDIR=.", "-DCMAKE_INSTALL_LIBDIR=calfmt", "-DCMAKE_INSTALL_LIBEXECDIR=calfmt",
        ]
        try:  # pybind11 from pip, where it is there instead of Debian's pybind11-dev
            import pybind11
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass
        run(configure)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        run(["cmake", "--build", tree, "-j", jobs])
        shutil.rmtree(stage, ignore_errors=True)
        run(["cmake", "--install", tree, "--prefix", stage, "--strip"])

        built = stage / "calfmt"
        if not list(built.glob("_calfmt*.so")):
            raise RuntimeError("CMake did not build the Python extension; its reason is in the configure "
                               "output above (an interpreter with numpy, pybind11-dev)")
        for source in sorted(built.rglob("*")):
            relative = source.relative_to(built)
            if relative.parts[0] in DEVELOPMENT_ONLY or source.is_dir():
                continue
            # libcalfmt under its soname only, as the file itself: a wheel holds no links.
            if source.name.startswith("libcalfmt.so.") and source.name != "libcalfmt.so.1":
                continue
            target = package / relative
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(source, target)
            shutil.copymode(source, target)


# setuptools' own work folders (egg-info, build/lib...) in build-pip/, out of
# the way of make's build/.
WORK = ROOT / "build-pip"
WORK.mkdir(exist_ok=True)
setup(
    ext_modules=[Extension("calfmt._calfmt", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": str(WORK)}, "egg_info": {"egg_base": str(WORK)}},
)
