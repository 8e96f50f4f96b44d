// The worker that runs the programs (run_worker.js), one request at a time: a request
// waits for the one before it. stop() ends the request under way at once (a new worker
// takes over), which then ends with { kind: 'stopped' }.

export function newRunner() {
  let worker = null;
  let failure = null;  // why the worker could not start or ended, once it did
  let queue = Promise.resolve();
  let current = null;  // { resolve } of the request under way

  function start() {
    failure = null;
    worker = new Worker('run_worker.js', { type: 'module' });
    // A worker whose module fails to load, or that ends with an error.
    worker.onerror = (event) => {
      failure = event.message || 'the page\'s worker could not run';
      finish({ kind: 'failed', message: failure });
    };
  }

  function finish(last) {
    if (current === null) return;
    const { resolve } = current;
    current = null;
    resolve(last);
  }

  // Sends `message`; `take` sees every message that comes back; resolves with the last
  // one: { kind: 'done' }, { kind: 'failed', message } or { kind: 'stopped' }.
  function request(message, take = () => {}, transfer = []) {
    const sent = queue.then(() => new Promise((resolve) => {
      current = { resolve };
      if (failure !== null) {
        finish({ kind: 'failed', message: failure });
        return;
      }
      worker.onmessage = (event) => {
        take(event.data);
        if (event.data.kind === 'done' || event.data.kind === 'failed') finish(event.data);
      };
      worker.postMessage(message, transfer);
    }));
    queue = sent.catch(() => {});
    return sent;
  }

  function stop() {
    if (current === null) return;
    worker.terminate();
    start();
    finish({ kind: 'stopped' });
  }

  start();
  return { request, stop, busy: () => current !== null };
}
