"""Prints the folder, relative to the install prefix given as the argument, where this
Python finds packages installed below that prefix: the first folder of its search path
(site-packages or dist-packages, the user's own included) below the prefix, so that
`cmake --install --prefix /usr/local` and `--prefix ~/.local` need no PYTHONPATH. When
the interpreter searches no folder below the prefix, prints the folder its own scheme
would use there and says on standard error that PYTHONPATH must name it."""

import os
import site
import sys
import sysconfig


def searched_folders():
    folders = list(sys.path)
    if site.ENABLE_USER_SITE:
        folders.append(site.getusersitepackages())
    if hasattr(site, "getsitepackages"):
        folders += site.getsitepackages()
    return [f for f in folders if os.path.basename(f) in ("site-packages", "dist-packages")]


def below(folder, prefix):
    """`folder` relative to `prefix` when it is a library folder below it, else None."""
    relative = os.path.relpath(os.path.realpath(folder), prefix)
    first = relative.split(os.sep)[0]
    return relative if first.startswith("lib") else None


def main():
    prefix = os.path.realpath(sys.argv[1])
    for folder in searched_folders():
        relative = below(folder, prefix)
        if relative:
            print(relative.replace(os.sep, "/"))
            return
    scheme = "nt" if os.name == "nt" else "posix_prefix"
    folder = sysconfig.get_path("platlib", scheme, vars={"base": prefix, "platbase": prefix})
    print(os.path.relpath(folder, prefix).replace(os.sep, "/"))
    print(f"{sys.executable} does not search {folder}: set PYTHONPATH={folder} to import gmimp",
          file=sys.stderr)


if __name__ == "__main__":
    main()
