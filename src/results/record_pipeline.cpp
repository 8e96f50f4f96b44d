#include "results/record_pipeline.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#if !defined(GMIMP_NO_THREADS)
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>
#endif

#include "platform/cache_lines.h"
#include "platform/float_environment.h"
#include "platform/platform.h"

namespace gmimp {
namespace {

// About one megabyte of records per block: large writes, and few hand-overs.
constexpr std::size_t block_bytes = std::size_t{1} << 20;

std::size_t record_bytes_of(const RecordStream& stream) { return stream.record_length + 2; }

std::size_t lines_per_block_of(const RecordStream& stream, std::size_t asked) {
  if (asked != 0) return asked;
  return std::max<std::size_t>(1, block_bytes / record_bytes_of(stream));
}

// Writes the records a block made and returns how the block ended: the outcome of the
// line that stopped it, of a refused write, or go on.
Outcome write_block(TextFile& file, const char* bytes, const BlockOutcome& outcome,
                    std::size_t record_bytes) {
  if (Outcome written = write_records(file, bytes, outcome.records_made * record_bytes);
      !written.goes_on()) {
    return written;
  }
  return outcome.stopped;
}

// The records of every block of one stream, one after the other, made by the calling
// thread.
Outcome write_blocks_alone(const RecordStream& stream, std::size_t asked_lines_per_block) {
  if (stream.line_count == 0) return Outcome::go_on();
  const std::size_t record_bytes = record_bytes_of(stream);
  const std::size_t lines_per_block =
      std::min(lines_per_block_of(stream, asked_lines_per_block), stream.line_count);
  const auto bytes = std::make_unique_for_overwrite<char[]>(lines_per_block * record_bytes);
  for (std::size_t first = 0; first < stream.line_count; first += lines_per_block) {
    const std::size_t count = std::min(lines_per_block, stream.line_count - first);
    Outcome written = write_block(*stream.file, bytes.get(),
                                  (*stream.make_block)(first, count, bytes.get()), record_bytes);
    if (!written.goes_on()) return written;
  }
  return Outcome::go_on();
}

// The streams one after the other; the first that ends early gives up the rest.
std::vector<StreamEnd> write_streams_alone(std::span<const RecordStream> streams,
                                           std::size_t lines_per_block) {
  std::vector<StreamEnd> ends(streams.size());
  for (std::size_t s = 0; s < streams.size(); ++s) {
    ends[s] = {.finished = true, .outcome = write_blocks_alone(streams[s], lines_per_block)};
    if (!ends[s].outcome.goes_on()) break;
  }
  return ends;
}

#if !defined(GMIMP_NO_THREADS)
std::size_t block_count_of(const RecordStream& stream, std::size_t lines_per_block) {
  return (stream.line_count + lines_per_block - 1) / lines_per_block;
}

// The buffers of the blocks lie in one array aligned to large pages, which the system
// is asked to back with them: a writing thread's copy of each block into its file then
// walks a few large pages instead of hundreds of small ones.
constexpr std::size_t large_page = std::size_t{2} << 20;

struct Slot {
  char* bytes = nullptr;
  // The block the buffer holds or is made for, and whether it is made and not yet
  // written; the buffer is free for block `next_index` once that one is written.
  std::size_t index = 0;
  std::size_t next_index = 0;
  bool ready = false;
  BlockOutcome outcome{};
};

// The blocks of one stream: the ring of buffers they take in turn, and how far they are
// taken and written.
struct StreamBlocks {
  const RecordStream* stream = nullptr;
  std::size_t record_bytes = 0;
  std::size_t lines_per_block = 0;
  std::size_t block_count = 0;
  std::vector<Slot> slots;
  std::size_t next_block = 0;  // the next block no thread has taken
  std::size_t end_block = 0;   // no block from here on is made (block_count until it ends)
  std::size_t written = 0;     // blocks written
  bool given_up = false;
  // Signals the stream's writer: a block made, the stream given up, or (while no worker
  // waits for work) a buffer freed that it may fill.
  std::condition_variable changed;
  bool writer_waits = false;

  Slot& slot_of(std::size_t index) { return slots[index % slots.size()]; }
  bool can_take() const {
    return next_block < end_block && slots[next_block % slots.size()].next_index == next_block;
  }
  // Whole pages, so that no cache line holds bytes of two blocks made on two cores.
  std::size_t buffer_size() const {
    constexpr std::size_t page = 4096;
    const std::size_t bytes = std::min(lines_per_block, stream->line_count) * record_bytes;
    return (bytes + page - 1) / page * page;
  }
};

// How many of `total` buffers each stream gets: none without blocks, one for a single
// block, otherwise an even share of what the smaller streams leave, at least two (one
// written while the next is made) and never more than its blocks.
void share_buffers(std::vector<StreamBlocks>& streams, std::size_t total) {
  std::vector<std::size_t> order(streams.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return streams[a].block_count < streams[b].block_count;
  });
  std::size_t left = total;
  for (std::size_t k = 0; k < order.size(); ++k) {
    StreamBlocks& stream = streams[order[k]];
    const std::size_t share = left / (order.size() - k);
    const std::size_t count = std::min(stream.block_count, std::max<std::size_t>(2, share));
    stream.slots.resize(count);
    left -= std::min(left, count);
  }
}

// The workers and the buffers they share with the writing threads, which make blocks
// too while the one they must write next is still being made, and become workers once
// their stream has ended. The destructor stops and joins the workers.
class BlockPool {
 public:
  static constexpr std::size_t no_stream = SIZE_MAX;

  BlockPool(std::span<const RecordStream> streams, unsigned workers, std::size_t lines_per_block,
            std::size_t writers)
      : hand_over_(workers >= 2), streams_(streams.size()) {
    for (std::size_t s = 0; s < streams.size(); ++s) {
      StreamBlocks& blocks = streams_[s];
      blocks.stream = &streams[s];
      blocks.record_bytes = record_bytes_of(streams[s]);
      blocks.lines_per_block = lines_per_block_of(streams[s], lines_per_block);
      blocks.block_count = block_count_of(streams[s], blocks.lines_per_block);
      blocks.end_block = blocks.block_count;
    }
    share_buffers(streams_, 2 * (std::size_t{workers} + writers));
    std::size_t bytes = 0;
    for (const StreamBlocks& blocks : streams_) bytes += blocks.slots.size() * blocks.buffer_size();
    buffers_ = std::make_unique_for_overwrite<char[]>(bytes + large_page);
    const auto start = reinterpret_cast<std::uintptr_t>(buffers_.get());
    char* at = buffers_.get() + ((large_page - start % large_page) % large_page);
    platform::advise_large_block(at, bytes);
    for (StreamBlocks& blocks : streams_) {
      for (std::size_t i = 0; i < blocks.slots.size(); ++i) {
        blocks.slots[i].bytes = at;
        blocks.slots[i].next_index = i;
        at += blocks.buffer_size();
      }
    }
    // A worker the system will not start (a limit on processes) leaves its blocks to the
    // others and to the writers, which make blocks while they wait.
    threads_.reserve(workers);
    try {
      for (unsigned w = 0; w < workers; ++w)
        threads_.push_back(start_computing_thread([this] { work(); }));
    } catch (const std::system_error&) {
    }
  }

  ~BlockPool() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  // What does not change while the pool runs: the stream, its record size and blocks.
  const StreamBlocks& blocks(std::size_t s) const { return streams_[s]; }

  // Waits for block `index` of stream `s` to be made, making blocks meanwhile (the next
  // one of this stream first) while a buffer is free for them; the buffer of `index`
  // stays the caller's until release. Null once the stream is given up.
  Slot* wait_for(std::size_t s, std::size_t index) {
    StreamBlocks& stream = streams_[s];
    Slot& slot = stream.slot_of(index);
    std::unique_lock lock(mutex_);
    for (;;) {
      if (stream.given_up) return nullptr;
      if (slot.ready && slot.index == index) return &slot;
      std::size_t t = 0;
      std::size_t i = 0;
      if (take(s, t, i)) {
        make(t, i, lock, hand_over_ && t != s);
      } else {
        stream.writer_waits = true;
        stream.changed.wait(lock);
        stream.writer_waits = false;
      }
    }
  }

  // The buffer is free for the block after it in turn: one more block to make, for a
  // worker that waits for work, or else for a writer that waits.
  void release(std::size_t s, Slot& slot) {
    const std::lock_guard lock(mutex_);
    slot.ready = false;
    slot.next_index = slot.index + streams_[s].slots.size();
    ++streams_[s].written;
    if (idle_workers_ > 0) {
      work_.notify_one();
      return;
    }
    for (StreamBlocks& stream : streams_) {
      if (stream.writer_waits) stream.changed.notify_one();
    }
  }

  // The writing of stream `s` has ended: no more of its blocks are made, and when it
  // ended `early`, none of the streams after it either.
  void end(std::size_t s, bool early) {
    const std::lock_guard lock(mutex_);
    streams_[s].end_block = streams_[s].next_block;
    for (std::size_t u = s + 1; early && u < streams_.size(); ++u) {
      streams_[u].given_up = true;
      streams_[u].end_block = streams_[u].next_block;
      streams_[u].changed.notify_one();
    }
    work_.notify_all();  // perhaps nothing is left to make
  }

  // Makes blocks while any is left to make.
  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (stopping_) return;
      std::size_t s = 0;
      std::size_t index = 0;
      if (take(no_stream, s, index)) {
        make(s, index, lock, hand_over_);
      } else if (!anything_left()) {
        return;
      } else {
        ++idle_workers_;
        work_.wait(lock);
        --idle_workers_;
      }
    }
  }

 private:
  // Takes the next block of stream `preferred` when its buffer is free, else that of the
  // stream with the fewest blocks taken and not yet written (the writer most likely to
  // wait soon). Blocks of a stream take its buffers strictly in turn, so each writer
  // finds its blocks in the buffer it waits on. REQUIRES: mutex_ held.
  bool take(std::size_t preferred, std::size_t& s, std::size_t& index) {
    std::size_t chosen = no_stream;
    if (preferred != no_stream && streams_[preferred].can_take()) {
      chosen = preferred;
    } else {
      for (std::size_t u = 0; u < streams_.size(); ++u) {
        if (!streams_[u].can_take()) continue;
        if (chosen == no_stream || in_flight(u) < in_flight(chosen)) chosen = u;
      }
    }
    if (chosen == no_stream) return false;
    s = chosen;
    index = streams_[chosen].next_block++;
    return true;
  }

  std::size_t in_flight(std::size_t s) const {
    return streams_[s].next_block - streams_[s].written;
  }

  bool anything_left() const {
    return std::any_of(streams_.begin(), streams_.end(), [](const StreamBlocks& blocks) {
      return blocks.next_block < blocks.end_block;
    });
  }

  // Makes block `index` of stream `s` into its free buffer, without the lock meanwhile;
  // with `hand_over`, then writes it back from this core's caches to memory.
  // REQUIRES: `lock` holds mutex_; the buffer of `index` is free for it.
  void make(std::size_t s, std::size_t index, std::unique_lock<std::mutex>& lock, bool hand_over) {
    StreamBlocks& stream = streams_[s];
    Slot& slot = stream.slot_of(index);
    slot.index = index;
    lock.unlock();
    const std::size_t first = index * stream.lines_per_block;
    const std::size_t count = std::min(stream.lines_per_block, stream.stream->line_count - first);
    BlockOutcome outcome = (*stream.stream->make_block)(first, count, slot.bytes);
    if (hand_over)
      platform::write_back_and_evict(slot.bytes, outcome.records_made * stream.record_bytes);
    lock.lock();
    // A line that stops the stream ends it: the blocks after it are not needed.
    if (!outcome.stopped.goes_on()) {
      stream.end_block = std::min(stream.end_block, index + 1);
      work_.notify_all();
    }
    slot.outcome = std::move(outcome);
    slot.ready = true;
    stream.changed.notify_one();
  }

  // Whether a block goes to memory as soon as it is made by a thread other than its
  // writer: the writer then copies it from memory instead of from the maker's caches,
  // the faster way, which pays once two workers or more make blocks faster than one
  // thread writes them.
  const bool hand_over_;

  std::mutex mutex_;
  // Signals the workers that wait for work: a buffer freed, a stream ended, the stop.
  std::condition_variable work_;
  unsigned idle_workers_ = 0;
  std::unique_ptr<char[]> buffers_;
  std::vector<StreamBlocks> streams_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// The writing thread of stream `s`: its blocks in order, until its end, a line that
// stops it, a refused write, or until it is given up.
StreamEnd write_stream(BlockPool& pool, std::size_t s) {
  const StreamBlocks& blocks = pool.blocks(s);
  for (std::size_t index = 0; index < blocks.block_count; ++index) {
    Slot* slot = pool.wait_for(s, index);
    if (slot == nullptr) {
      pool.end(s, false);
      return {.finished = false, .outcome = {}};
    }
    Outcome written =
        write_block(*blocks.stream->file, slot->bytes, slot->outcome, blocks.record_bytes);
    if (!written.goes_on()) {
      pool.end(s, true);
      return {.finished = true, .outcome = std::move(written)};
    }
    pool.release(s, *slot);
  }
  pool.end(s, false);
  return {.finished = true, .outcome = Outcome::go_on()};
}

// The streams side by side: the calling thread writes the first, a thread of its own
// each other stream with records, `workers` threads make blocks beside them. Every
// thread is stopped and joined before the ends are returned.
std::vector<StreamEnd> write_streams_in_parallel(std::span<const RecordStream> streams,
                                                 unsigned workers, std::size_t lines_per_block) {
  std::vector<StreamEnd> ends(streams.size(), {.finished = true, .outcome = Outcome::go_on()});
  const auto has_records = [&](std::size_t s) { return streams[s].line_count > 0; };
  std::size_t writers = 0;
  for (std::size_t s = 0; s < streams.size(); ++s) writers += has_records(s) ? 1 : 0;
  BlockPool pool(streams, workers, lines_per_block, writers);
  const auto write_then_work = [&](std::size_t s) {
    ends[s] = write_stream(pool, s);
    pool.work();
  };
  // A stream whose writing thread the system will not start (a limit on processes) is
  // written by this thread after its own, before it works for the others: the makers
  // stop taking its blocks while its buffers are full, so nothing waits on it meanwhile.
  std::vector<std::thread> threads;
  threads.reserve(streams.size());
  std::vector<std::size_t> unstarted;
  for (std::size_t s = 1; s < streams.size(); ++s) {
    if (!has_records(s)) continue;
    try {
      threads.push_back(start_computing_thread([&, s] { write_then_work(s); }));
    } catch (const std::system_error&) {
      unstarted.push_back(s);
    }
  }
  if (has_records(0)) ends[0] = write_stream(pool, 0);
  for (const std::size_t s : unstarted) ends[s] = write_stream(pool, s);
  pool.work();
  for (std::thread& thread : threads) thread.join();
  return ends;
}

#endif  // !GMIMP_NO_THREADS

}  // namespace

unsigned record_workers() {
  // One worker a core beside the first writing thread; the writing threads make blocks
  // too while they wait for the next one to write, so that two or four cores all make
  // records. Beyond eight workers records come faster than a disk takes them, and more
  // would only hold more buffers and take cores from the system's own writing to disk.
  constexpr unsigned most_workers = 8;
  const unsigned cores = platform::available_cores();
  return std::min(cores - 1, most_workers);
}

std::vector<StreamEnd> write_record_streams(std::span<const RecordStream> streams, unsigned workers,
                                            std::size_t lines_per_block) {
  // The writing threads make blocks too: in the program's environment, like the
  // workers, so that a record's bytes never depend on the thread that made it.
  const ScopedProgramFloatEnvironment as_the_workers_compute;
#if defined(GMIMP_NO_THREADS)
  (void)workers;  // a build without threads makes every block on this thread
#else
  std::size_t blocks = 0;
  for (const RecordStream& stream : streams) {
    blocks += block_count_of(stream, lines_per_block_of(stream, lines_per_block));
  }
  if (workers > 0 && blocks > 1)
    return write_streams_in_parallel(streams, workers, lines_per_block);
#endif
  return write_streams_alone(streams, lines_per_block);
}

Outcome write_data_records(TextFile& file, std::size_t line_count, std::size_t record_length,
                           const BlockMaker& make_block) {
  return write_data_records(file, line_count, record_length, make_block, record_workers());
}

Outcome write_data_records(TextFile& file, std::size_t line_count, std::size_t record_length,
                           const BlockMaker& make_block, unsigned workers,
                           std::size_t lines_per_block) {
  const RecordStream stream{.file = &file,
                            .line_count = line_count,
                            .record_length = record_length,
                            .make_block = &make_block};
  return std::move(write_record_streams({&stream, 1}, workers, lines_per_block).front().outcome);
}

}  // namespace gmimp
