# Run by CPack after each package, before the package is moved from CPack's working
# folder to CPACK_PACKAGE_DIRECTORY: writes SHA256SUMS (the format of sha256sum) there,
# listing every package of this version, the one just made included. After the last
# package of a run it lists them all.
set(folder ${CPACK_PACKAGE_DIRECTORY})
set(version ${CPACK_PACKAGE_VERSION})
set(patterns gmimp-${version}-*.tar.gz gmimp-${version}-*.zip gmimp_${version}_*.deb
  gmimp-web-${version}.zip)

# The package files by name: those made before from the package folder, the new ones
# from where CPack made them.
set(names "")
foreach(pattern IN LISTS patterns)
  file(GLOB found RELATIVE ${folder} ${folder}/${pattern})
  foreach(name IN LISTS found)
    list(APPEND names ${name})
    set(path_of_${name} ${folder}/${name})
  endforeach()
endforeach()
foreach(made IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name ${made} NAME)
  list(APPEND names ${name})
  set(path_of_${name} ${made})
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)

set(sums "")
foreach(name IN LISTS names)
  file(SHA256 ${path_of_${name}} sum)
  string(APPEND sums "${sum}  ${name}\n")
endforeach()
file(WRITE ${folder}/SHA256SUMS "${sums}")
