"""A stand-in for OpenQuake engine 3.24 in gmimp's tests (see README.md): not OpenQuake."""
