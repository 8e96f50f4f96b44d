"""Builds the extension module gmimp with the project's CMake build, for pip and
setuptools: the module, its type stubs gmimp.pyi and the GSIM for OpenQuake
gmimp_openquake.py go into the wheel."""

import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(gmimp VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    """Configures the project for this interpreter, builds only the module, copies it."""

    def build_extension(self, ext):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                        "-DGMIMP_BUILD_TESTS=OFF", "-DGMIMP_BUILD_BENCHMARKS=OFF",
                        "-DGMIMP_BUILD_TOOLS=OFF", f"-DPython3_EXECUTABLE={sys.executable}"],
                       check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "gmimp_python", "--parallel"],
                       check=True)
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        module_dir = build / "python"
        [built] = [path for path in module_dir.glob("gmimp*") if path.suffix != ".pyi"]
        shutil.copyfile(built, target)
        for beside in ("gmimp.pyi", "gmimp_openquake.py"):
            shutil.copyfile(module_dir / beside, target.parent / beside)


setup(version=project_version(), ext_modules=[Extension("gmimp", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
