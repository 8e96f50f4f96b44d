// gmimp-scenario.wasm run in a worker of its own (scenario_worker.js), off the page's
// thread: the rupture panel's distances and map, and the control file of the form.

// A worker and the function that runs a command in it: command(args, files, result)
// runs gmimp-scenario with `args` over `files` ({ path: bytes or text }) and resolves with
// { status, stdout (bytes), stderr (text), result (bytes of the file `result`, or null) }.
// The commands run one after the other, in the order asked.
export function newScenarioCommand() {
  const worker = new Worker('scenario_worker.js', { type: 'module' });
  const pending = new Map();
  let nextId = 1;
  worker.onmessage = (event) => {
    const answer = pending.get(event.data.id);
    pending.delete(event.data.id);
    if (event.data.failed) answer.reject(new Error(event.data.failed));
    else answer.resolve(event.data);
  };
  // A worker whose module does not load, or that ends with an error, fails what it was asked.
  worker.onerror = (event) => {
    for (const answer of pending.values()) answer.reject(new Error(event.message || 'the worker could not run'));
    pending.clear();
  };
  const encoder = new TextEncoder();
  return (args, files, result = null) => {
    const id = nextId++;
    const list = Object.entries(files).map(([path, content]) => ({
      path,
      bytes: typeof content === 'string' ? encoder.encode(content) : content,
    }));
    return new Promise((resolve, reject) => {
      pending.set(id, { resolve, reject });
      worker.postMessage({ id, args, files: list, result });
    });
  };
}
