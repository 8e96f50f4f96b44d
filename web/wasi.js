// A small WASI (preview 1) host for the page: runs a command module such as gmimp.wasm
// over a file system held in memory, with standard input given as bytes and standard
// output and error collected in the order they are written.
//
// It offers what gmimp and gmimp-plot call and nothing more: one granted directory (the
// working directory), files and folders in it, the clock, the arguments. Everything else
// answers ENOSYS. Paths never leave the granted directory.

// WASI error numbers.
const ERRNO = {
  SUCCESS: 0, BADF: 8, EXIST: 20, INVAL: 28, ISDIR: 31, NOENT: 44, NOSYS: 52,
  NOTDIR: 54, NOTEMPTY: 55, NOTCAPABLE: 76, SPIPE: 70,
};
const FILETYPE = { CHARACTER_DEVICE: 2, DIRECTORY: 3, REGULAR_FILE: 4 };
const OFLAGS = { CREAT: 1, DIRECTORY: 2, EXCL: 4, TRUNC: 8 };
const FDFLAGS_APPEND = 1;
const ALL_RIGHTS = 0xFFFFFFFFFFFFFFFFn;

// Files and folders. A file holds its bytes in `data[0 .. size)`.
export function newFolder() {
  return { kind: 'dir', entries: new Map(), mtime: now() };
}

function newFile() {
  return { kind: 'file', data: new Uint8Array(0), size: 0, mtime: now() };
}

function now() {
  return BigInt(Date.now()) * 1000000n;
}

function parts(path) {
  return path.split('/').filter((p) => p !== '' && p !== '.');
}

// The node at `path` below `folder`, or an error number.
function lookUp(folder, path) {
  let node = folder;
  const trail = [];
  for (const part of parts(path)) {
    if (node.kind !== 'dir') return ERRNO.NOTDIR;
    if (part === '..') {
      if (trail.length === 0) return ERRNO.NOTCAPABLE;  // never above the granted folder
      node = trail.pop();
      continue;
    }
    const next = node.entries.get(part);
    if (!next) return ERRNO.NOENT;
    trail.push(node);
    node = next;
  }
  return node;
}

// The folder that holds `path` and the last name of it, or an error number.
function parentOf(folder, path) {
  const names = parts(path);
  const name = names.pop();
  if (name === undefined || name === '..') return ERRNO.INVAL;
  const parent = lookUp(folder, names.join('/'));
  if (typeof parent === 'number') return parent;
  if (parent.kind !== 'dir') return ERRNO.NOTDIR;
  return { parent, name };
}

// Writes a file of the tree, making its folders.
export function putFile(root, path, bytes) {
  let folder = root;
  const names = parts(path);
  const name = names.pop();
  for (const part of names) {
    let next = folder.entries.get(part);
    if (!next) {
      next = newFolder();
      folder.entries.set(part, next);
    }
    folder = next;
  }
  const file = newFile();
  file.data = Uint8Array.from(bytes);
  file.size = file.data.length;
  folder.entries.set(name, file);
}

// The bytes of a file of the tree, or undefined.
export function getFile(root, path) {
  const node = lookUp(root, path);
  if (typeof node === 'number' || node.kind !== 'file') return undefined;
  return node.data.slice(0, node.size);
}

// The names of the files in a folder of the tree, sorted; [] when there is none.
export function fileNames(root, path) {
  const node = lookUp(root, path);
  if (typeof node === 'number' || node.kind !== 'dir') return [];
  return [...node.entries].filter(([, n]) => n.kind === 'file').map(([name]) => name).sort();
}

class ProcessExit {
  constructor(status) {
    this.status = status;
  }
}

// Runs the WASI command `module` (a compiled WebAssembly.Module) with `args` (args[0] is
// the program's name) in the folder `root`, which it sees as its working directory
// under `grantedName`. Returns its exit status and what it wrote: `transcript` holds the
// pieces of standard output (1) and error (2) in the order written. `onFileBytes(read,
// written)`, when given, is called after each read and write of a file with the bytes
// read and written so far, for a run's progress.
export function runCommand(module, {
  args, root, stdin = new Uint8Array(0), grantedName = '.', onFileBytes = null,
}) {
  let memory = null;
  const view = () => new DataView(memory.buffer);
  const bytes = () => new Uint8Array(memory.buffer);
  const encoder = new TextEncoder();
  const encodedArgs = args.map((a) => encoder.encode(a + '\0'));
  const transcript = [];
  let stdinPosition = 0;

  const standard = (stream) => ({ kind: 'stream', stream });
  const fds = new Map([
    [0, standard(0)],
    [1, standard(1)],
    [2, standard(2)],
    [3, { kind: 'open-dir', node: root, preopen: grantedName }],
  ]);
  let nextFd = 4;
  const fileBytes = { read: 0, written: 0 };
  const counted = (entry, kind, n) => {
    if (onFileBytes === null || entry.kind !== 'open-file') return;
    fileBytes[kind] += n;
    onFileBytes(fileBytes.read, fileBytes.written);
  };

  const text = (ptr, len) => new TextDecoder().decode(bytes().subarray(ptr, ptr + len));
  const dirOf = (fd) => {
    const entry = fds.get(fd);
    if (!entry) return ERRNO.BADF;
    if (entry.kind !== 'open-dir') return ERRNO.NOTDIR;
    return entry.node;
  };

  // Removes the entry at the path below the folder of `fd` when `refusal(node)` is 0.
  function removeEntry(fd, pathPtr, pathLen, refusal) {
    const folder = dirOf(fd);
    if (typeof folder === 'number') return folder;
    const place = parentOf(folder, text(pathPtr, pathLen));
    if (typeof place === 'number') return place;
    const node = place.parent.entries.get(place.name);
    if (!node) return ERRNO.NOENT;
    const refused = refusal(node);
    if (refused !== 0) return refused;
    place.parent.entries.delete(place.name);
    return ERRNO.SUCCESS;
  }

  function writeFilestat(ptr, node, isStream) {
    const v = view();
    for (let i = 0; i < 64; i += 8) v.setBigUint64(ptr + i, 0n, true);
    const type = isStream ? FILETYPE.CHARACTER_DEVICE
      : node.kind === 'dir' ? FILETYPE.DIRECTORY : FILETYPE.REGULAR_FILE;
    v.setUint8(ptr + 16, type);
    v.setBigUint64(ptr + 24, 1n, true);
    if (!isStream) {
      v.setBigUint64(ptr + 32, BigInt(node.kind === 'file' ? node.size : 0), true);
      for (const offset of [40, 48, 56]) v.setBigUint64(ptr + offset, node.mtime, true);
    }
  }

  function readInto(entry, iovs, count) {
    const v = view();
    let total = 0;
    for (let i = 0; i < count; ++i) {
      const buf = v.getUint32(iovs + 8 * i, true);
      const len = v.getUint32(iovs + 8 * i + 4, true);
      let taken;
      if (entry.kind === 'stream') {
        taken = stdin.subarray(stdinPosition, stdinPosition + len);
        stdinPosition += taken.length;
      } else {
        taken = entry.node.data.subarray(entry.position, Math.min(entry.node.size, entry.position + len));
        entry.position += taken.length;
      }
      bytes().set(taken, buf);
      total += taken.length;
      if (taken.length < len) break;
    }
    return total;
  }

  function writeFrom(entry, iovs, count) {
    const v = view();
    let total = 0;
    for (let i = 0; i < count; ++i) {
      const buf = v.getUint32(iovs + 8 * i, true);
      const len = v.getUint32(iovs + 8 * i + 4, true);
      const piece = bytes().subarray(buf, buf + len);
      if (entry.kind === 'stream') {
        transcript.push({ stream: entry.stream, bytes: piece.slice() });
      } else {
        const file = entry.node;
        if (entry.append) entry.position = file.size;
        const end = entry.position + len;
        if (end > file.data.length) {
          const grown = new Uint8Array(Math.max(end, 4 * file.data.length, 1 << 20));
          grown.set(file.data.subarray(0, file.size));
          file.data = grown;
        }
        if (entry.position > file.size) file.data.fill(0, file.size, entry.position);
        file.data.set(piece, entry.position);
        entry.position = end;
        file.size = Math.max(file.size, end);
        file.mtime = now();
      }
      total += len;
    }
    return total;
  }

  const wasi = {
    args_sizes_get(countPtr, sizePtr) {
      view().setUint32(countPtr, encodedArgs.length, true);
      view().setUint32(sizePtr, encodedArgs.reduce((n, a) => n + a.length, 0), true);
      return ERRNO.SUCCESS;
    },
    args_get(argvPtr, bufPtr) {
      let at = bufPtr;
      encodedArgs.forEach((a, i) => {
        view().setUint32(argvPtr + 4 * i, at, true);
        bytes().set(a, at);
        at += a.length;
      });
      return ERRNO.SUCCESS;
    },
    environ_sizes_get(countPtr, sizePtr) {
      view().setUint32(countPtr, 0, true);
      view().setUint32(sizePtr, 0, true);
      return ERRNO.SUCCESS;
    },
    environ_get() {
      return ERRNO.SUCCESS;
    },
    clock_time_get(id, precision, timePtr) {
      view().setBigUint64(timePtr, now(), true);
      return ERRNO.SUCCESS;
    },
    clock_res_get(id, resPtr) {
      view().setBigUint64(resPtr, 1000000n, true);
      return ERRNO.SUCCESS;
    },
    fd_prestat_get(fd, ptr) {
      const entry = fds.get(fd);
      if (!entry || entry.preopen === undefined) return ERRNO.BADF;
      view().setUint8(ptr, 0);
      view().setUint32(ptr + 4, encoder.encode(entry.preopen).length, true);
      return ERRNO.SUCCESS;
    },
    fd_prestat_dir_name(fd, ptr, len) {
      const entry = fds.get(fd);
      if (!entry || entry.preopen === undefined) return ERRNO.BADF;
      bytes().set(encoder.encode(entry.preopen).subarray(0, len), ptr);
      return ERRNO.SUCCESS;
    },
    fd_fdstat_get(fd, ptr) {
      const entry = fds.get(fd);
      if (!entry) return ERRNO.BADF;
      const v = view();
      const type = entry.kind === 'stream' ? FILETYPE.CHARACTER_DEVICE
        : entry.kind === 'open-dir' ? FILETYPE.DIRECTORY : FILETYPE.REGULAR_FILE;
      v.setUint8(ptr, type);
      v.setUint16(ptr + 2, entry.append ? FDFLAGS_APPEND : 0, true);
      v.setBigUint64(ptr + 8, ALL_RIGHTS, true);
      v.setBigUint64(ptr + 16, ALL_RIGHTS, true);
      return ERRNO.SUCCESS;
    },
    fd_fdstat_set_flags(fd, flags) {
      const entry = fds.get(fd);
      if (!entry) return ERRNO.BADF;
      entry.append = (flags & FDFLAGS_APPEND) !== 0;
      return ERRNO.SUCCESS;
    },
    fd_filestat_get(fd, ptr) {
      const entry = fds.get(fd);
      if (!entry) return ERRNO.BADF;
      writeFilestat(ptr, entry.node, entry.kind === 'stream');
      return ERRNO.SUCCESS;
    },
    fd_filestat_set_size(fd, size) {
      const entry = fds.get(fd);
      if (!entry) return ERRNO.BADF;
      if (entry.kind !== 'open-file') return ERRNO.INVAL;
      const file = entry.node;
      const n = Number(size);
      if (n > file.data.length) {
        const grown = new Uint8Array(n);
        grown.set(file.data.subarray(0, file.size));
        file.data = grown;
      } else if (n > file.size) {
        file.data.fill(0, file.size, n);
      }
      file.size = n;
      file.mtime = now();
      return ERRNO.SUCCESS;
    },
    fd_seek(fd, offset, whence, resultPtr) {
      const entry = fds.get(fd);
      if (!entry) return ERRNO.BADF;
      if (entry.kind !== 'open-file') return ERRNO.SPIPE;
      const base = whence === 0 ? 0 : whence === 1 ? entry.position : entry.node.size;
      const position = base + Number(offset);
      if (position < 0) return ERRNO.INVAL;
      entry.position = position;
      view().setBigUint64(resultPtr, BigInt(position), true);
      return ERRNO.SUCCESS;
    },
    fd_tell(fd, resultPtr) {
      const entry = fds.get(fd);
      if (!entry) return ERRNO.BADF;
      if (entry.kind !== 'open-file') return ERRNO.SPIPE;
      view().setBigUint64(resultPtr, BigInt(entry.position), true);
      return ERRNO.SUCCESS;
    },
    fd_read(fd, iovs, count, resultPtr) {
      const entry = fds.get(fd);
      if (!entry || (entry.kind === 'stream' && entry.stream !== 0)) return ERRNO.BADF;
      if (entry.kind === 'open-dir') return ERRNO.ISDIR;
      const read = readInto(entry, iovs, count);
      counted(entry, 'read', read);
      view().setUint32(resultPtr, read, true);
      return ERRNO.SUCCESS;
    },
    fd_write(fd, iovs, count, resultPtr) {
      const entry = fds.get(fd);
      if (!entry || (entry.kind === 'stream' && entry.stream === 0)) return ERRNO.BADF;
      if (entry.kind === 'open-dir') return ERRNO.ISDIR;
      const written = writeFrom(entry, iovs, count);
      counted(entry, 'written', written);
      view().setUint32(resultPtr, written, true);
      return ERRNO.SUCCESS;
    },
    fd_sync(fd) {
      return fds.has(fd) ? ERRNO.SUCCESS : ERRNO.BADF;
    },
    fd_datasync(fd) {
      return fds.has(fd) ? ERRNO.SUCCESS : ERRNO.BADF;
    },
    fd_close(fd) {
      if (!fds.has(fd)) return ERRNO.BADF;
      fds.delete(fd);
      return ERRNO.SUCCESS;
    },
    fd_readdir(fd, buf, len, cookie, resultPtr) {
      const folder = dirOf(fd);
      if (typeof folder === 'number') return folder;
      const entries = [['.', folder], ['..', folder], ...folder.entries];
      let at = buf;
      const end = buf + len;
      for (let i = Number(cookie); i < entries.length && at < end; ++i) {
        const [name, node] = entries[i];
        const encoded = encoder.encode(name);
        const header = new Uint8Array(24);
        const h = new DataView(header.buffer);
        h.setBigUint64(0, BigInt(i + 1), true);  // the cookie of the next entry
        h.setBigUint64(8, BigInt(i + 1), true);  // an inode number
        h.setUint32(16, encoded.length, true);
        h.setUint8(20, node.kind === 'dir' ? FILETYPE.DIRECTORY : FILETYPE.REGULAR_FILE);
        const record = new Uint8Array(24 + encoded.length);
        record.set(header);
        record.set(encoded, 24);
        const fits = Math.min(record.length, end - at);
        bytes().set(record.subarray(0, fits), at);
        at += fits;
      }
      view().setUint32(resultPtr, at - buf, true);
      return ERRNO.SUCCESS;
    },
    path_open(fd, dirflags, pathPtr, pathLen, oflags, rightsBase, rightsInheriting, fdflags, fdPtr) {
      const folder = dirOf(fd);
      if (typeof folder === 'number') return folder;
      const path = text(pathPtr, pathLen);
      let node = lookUp(folder, path);
      if (node === ERRNO.NOENT && (oflags & OFLAGS.CREAT)) {
        const place = parentOf(folder, path);
        if (typeof place === 'number') return place;
        node = newFile();
        place.parent.entries.set(place.name, node);
        place.parent.mtime = now();
      } else if (typeof node === 'number') {
        return node;
      } else if ((oflags & OFLAGS.CREAT) && (oflags & OFLAGS.EXCL)) {
        return ERRNO.EXIST;
      }
      if ((oflags & OFLAGS.DIRECTORY) && node.kind !== 'dir') return ERRNO.NOTDIR;
      let entry;
      if (node.kind === 'dir') {
        entry = { kind: 'open-dir', node };
      } else {
        if (oflags & OFLAGS.TRUNC) {
          node.size = 0;
          node.mtime = now();
        }
        entry = { kind: 'open-file', node, position: 0, append: (fdflags & FDFLAGS_APPEND) !== 0 };
      }
      const opened = nextFd++;
      fds.set(opened, entry);
      view().setUint32(fdPtr, opened, true);
      return ERRNO.SUCCESS;
    },
    path_filestat_get(fd, flags, pathPtr, pathLen, ptr) {
      const folder = dirOf(fd);
      if (typeof folder === 'number') return folder;
      const node = lookUp(folder, text(pathPtr, pathLen));
      if (typeof node === 'number') return node;
      writeFilestat(ptr, node, false);
      return ERRNO.SUCCESS;
    },
    path_create_directory(fd, pathPtr, pathLen) {
      const folder = dirOf(fd);
      if (typeof folder === 'number') return folder;
      const place = parentOf(folder, text(pathPtr, pathLen));
      if (typeof place === 'number') return place;
      if (place.parent.entries.has(place.name)) return ERRNO.EXIST;
      place.parent.entries.set(place.name, newFolder());
      return ERRNO.SUCCESS;
    },
    // Renames a file (gmimp-plot puts each file it writes in place so), replacing a file of
    // the new name; folders are not renamed here (no caller needs it).
    path_rename(fd, oldPtr, oldLen, newFd, newPtr, newLen) {
      const [from, to] = [[fd, oldPtr, oldLen], [newFd, newPtr, newLen]].map(([dirFd, ptr, len]) => {
        const folder = dirOf(dirFd);
        return typeof folder === 'number' ? folder : parentOf(folder, text(ptr, len));
      });
      if (typeof from === 'number') return from;
      if (typeof to === 'number') return to;
      const node = from.parent.entries.get(from.name);
      if (!node) return ERRNO.NOENT;
      if (node.kind === 'dir') return ERRNO.NOSYS;
      if (to.parent.entries.get(to.name)?.kind === 'dir') return ERRNO.ISDIR;
      from.parent.entries.delete(from.name);
      to.parent.entries.set(to.name, node);
      return ERRNO.SUCCESS;
    },
    path_unlink_file(fd, pathPtr, pathLen) {
      return removeEntry(fd, pathPtr, pathLen, (node) => (node.kind === 'dir' ? ERRNO.ISDIR : 0));
    },
    path_remove_directory(fd, pathPtr, pathLen) {
      return removeEntry(fd, pathPtr, pathLen, (node) => {
        if (node.kind !== 'dir') return ERRNO.NOTDIR;
        return node.entries.size > 0 ? ERRNO.NOTEMPTY : 0;
      });
    },
    proc_exit(status) {
      throw new ProcessExit(status);
    },
    random_get(ptr, len) {
      crypto.getRandomValues(bytes().subarray(ptr, ptr + len));
      return ERRNO.SUCCESS;
    },
    sched_yield() {
      return ERRNO.SUCCESS;
    },
  };
  const imports = new Proxy(wasi, {
    get: (target, name) => target[name] ?? (() => ERRNO.NOSYS),
  });

  const instance = new WebAssembly.Instance(module, { wasi_snapshot_preview1: imports });
  memory = instance.exports.memory;
  let status = 0;
  try {
    instance.exports._start();
  } catch (e) {
    if (!(e instanceof ProcessExit)) throw e;
    status = e.status;
  }
  return { status, transcript };
}

const modules = {};

// The command module `name` (a .wasm file beside the page), compiled once per worker;
// from the bytes, so that a server that does not know the type of .wasm files serves
// them too.
export function compiled(name) {
  modules[name] ??= fetch(name)
    .then((response) => {
      if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
      return response.arrayBuffer();
    })
    .then((bytes) => WebAssembly.compile(bytes));
  return modules[name];
}

// The bytes one stream of a transcript received, joined.
export function streamBytes(transcript, stream) {
  const pieces = transcript.filter((p) => p.stream === stream);
  const joined = new Uint8Array(pieces.reduce((n, p) => n + p.bytes.length, 0));
  let at = 0;
  for (const p of pieces) {
    joined.set(p.bytes, at);
    at += p.bytes.length;
  }
  return joined;
}
