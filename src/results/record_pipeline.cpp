#include "results/record_pipeline.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#if !defined(GMIMP_NO_THREADS)
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#endif

#include "platform/cache_lines.h"
#include "platform/float_environment.h"
#include "platform/platform.h"

namespace gmimp {
namespace {

// About one megabyte of records per block: large writes, and few hand-overs.
constexpr std::size_t block_bytes = std::size_t{1} << 20;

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

// The records of every block, one after the other, made by the calling thread.
Outcome write_blocks_alone(TextFile& file, std::size_t line_count, std::size_t lines_per_block,
                           std::size_t record_bytes, const BlockMaker& make_block) {
  const auto bytes = std::make_unique_for_overwrite<char[]>(lines_per_block * record_bytes);
  for (std::size_t first = 0; first < line_count; first += lines_per_block) {
    const std::size_t count = std::min(lines_per_block, line_count - first);
    Outcome written =
        write_block(file, bytes.get(), make_block(first, count, bytes.get()), record_bytes);
    if (!written.goes_on()) return written;
  }
  return Outcome::go_on();
}

#if !defined(GMIMP_NO_THREADS)
// The buffers of the blocks lie in one array aligned to large pages, which the system
// is asked to back with them: the writing thread's copy of each block into the file then
// walks a few large pages instead of hundreds of small ones.
constexpr std::size_t large_page = std::size_t{2} << 20;

struct Block {
  char* bytes = nullptr;
  // The block the buffer holds or is made for, and whether it is made and not yet
  // written; the buffer is free for block `next_index` once that one is written.
  std::size_t index = 0;
  std::size_t next_index = 0;
  bool ready = false;
  BlockOutcome outcome{};
  // Signals the workers that wait for the buffer and the writing thread that waits for
  // its block.
  std::condition_variable changed;
};

// The workers and the buffers they share with the writing thread, which makes blocks too
// while the one it must write next is still being made. The destructor stops and joins
// the workers, also when the writing thread leaves early.
class BlockWorkers {
 public:
  BlockWorkers(unsigned workers, std::size_t block_count, std::size_t lines_per_block,
               std::size_t line_count, std::size_t record_bytes, const BlockMaker& make)
      : block_count_(block_count),
        lines_per_block_(lines_per_block),
        line_count_(line_count),
        record_bytes_(record_bytes),
        hand_over_(workers >= 2),
        make_(make),
        slots_(std::min<std::size_t>(2 * (std::size_t{workers} + 1), block_count)) {
    const std::size_t block_size = lines_per_block * record_bytes;
    buffers_ = std::make_unique_for_overwrite<char[]>(slots_.size() * block_size + large_page);
    const auto start = reinterpret_cast<std::uintptr_t>(buffers_.get());
    char* aligned = buffers_.get() + ((large_page - start % large_page) % large_page);
    platform::advise_large_block(aligned, slots_.size() * block_size);
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      slots_[i].bytes = aligned + i * block_size;
      slots_[i].next_index = i;
    }
    threads_.reserve(workers);
    for (unsigned w = 0; w < workers; ++w)
      threads_.push_back(start_computing_thread([this] { work(); }));
  }

  ~BlockWorkers() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    for (Block& slot : slots_) slot.changed.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  BlockWorkers(const BlockWorkers&) = delete;
  BlockWorkers& operator=(const BlockWorkers&) = delete;

  // Waits for block `index` to be made, making the next block not yet taken meanwhile
  // when its buffer is free; the buffer of `index` stays the caller's until release.
  Block& wait_for(std::size_t index) {
    Block& slot = slots_[index % slots_.size()];
    std::unique_lock lock(mutex_);
    while (!(slot.ready && slot.index == index)) {
      // Only this thread frees buffers, so a buffer found busy stays busy while it waits.
      if (next_block_ < block_count_ &&
          slots_[next_block_ % slots_.size()].next_index == next_block_) {
        make(next_block_++, lock);
      } else {
        slot.changed.wait(lock);
      }
    }
    return slot;
  }

  void release(Block& slot) {
    {
      const std::lock_guard lock(mutex_);
      slot.ready = false;
      slot.next_index = slot.index + slots_.size();
    }
    slot.changed.notify_all();
  }

 private:
  void work() {
    for (;;) {
      std::unique_lock lock(mutex_);
      if (stopping_ || next_block_ == block_count_) return;
      const std::size_t index = next_block_++;
      Block& slot = slots_[index % slots_.size()];
      // Blocks take a buffer strictly in turn, so the writing thread finds each in the
      // buffer it waits on.
      slot.changed.wait(lock, [&] { return stopping_ || slot.next_index == index; });
      if (stopping_) return;
      make(index, lock, hand_over_);
    }
  }

  // Makes block `index` into its free buffer, without the lock meanwhile; with
  // `hand_over`, then writes it back from this core's caches to memory.
  // REQUIRES: `lock` holds mutex_; the buffer of `index` is free for it.
  void make(std::size_t index, std::unique_lock<std::mutex>& lock, bool hand_over = false) {
    Block& slot = slots_[index % slots_.size()];
    slot.index = index;
    lock.unlock();
    const std::size_t first = index * lines_per_block_;
    const std::size_t count = std::min(lines_per_block_, line_count_ - first);
    BlockOutcome outcome = make_(first, count, slot.bytes);
    if (hand_over) platform::write_back_and_evict(slot.bytes, outcome.records_made * record_bytes_);
    lock.lock();
    slot.outcome = std::move(outcome);
    slot.ready = true;
    slot.changed.notify_all();
  }

  const std::size_t block_count_;
  const std::size_t lines_per_block_;
  const std::size_t line_count_;
  const std::size_t record_bytes_;
  // Whether a worker's block goes to memory as soon as it is made: the writing thread then
  // copies it from memory instead of from the worker's caches, the faster way, which
  // pays once two workers or more make blocks faster than one thread writes them.
  const bool hand_over_;
  const BlockMaker& make_;

  std::mutex mutex_;
  std::unique_ptr<char[]> buffers_;
  std::vector<Block> slots_;
  std::size_t next_block_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// The same with `workers` threads making the blocks while this one writes them. The
// workers are stopped and joined before the outcome is returned.
Outcome write_blocks_in_parallel(TextFile& file, unsigned workers, std::size_t line_count,
                                 std::size_t lines_per_block, std::size_t record_bytes,
                                 const BlockMaker& make_block) {
  const std::size_t block_count = (line_count + lines_per_block - 1) / lines_per_block;
  BlockWorkers pool(workers, block_count, lines_per_block, line_count, record_bytes, make_block);
  for (std::size_t index = 0; index < block_count; ++index) {
    Block& block = pool.wait_for(index);
    Outcome written = write_block(file, block.bytes, block.outcome, record_bytes);
    if (!written.goes_on()) return written;
    pool.release(block);
  }
  return Outcome::go_on();
}

#endif  // !GMIMP_NO_THREADS

}  // namespace

unsigned record_workers() {
  // One worker a core beside the writing thread, which makes blocks too while it waits
  // for the next one to write, so that two or four cores all make records. Beyond eight
  // workers records come faster than a disk takes them, and more would only hold more
  // buffers and take cores from the system's own writing to disk.
  constexpr unsigned most_workers = 8;
  const unsigned cores = platform::available_cores();
  return std::min(cores - 1, most_workers);
}

Outcome write_data_records(TextFile& file, std::size_t line_count, std::size_t record_length,
                           const BlockMaker& make_block) {
  return write_data_records(file, line_count, record_length, make_block, record_workers());
}

Outcome write_data_records(TextFile& file, std::size_t line_count, std::size_t record_length,
                           const BlockMaker& make_block, unsigned workers,
                           std::size_t lines_per_block) {
  if (line_count == 0) return Outcome::go_on();
  // The writing thread makes blocks too: in the program's environment, like the workers,
  // so that a record's bytes never depend on the thread that made it.
  const ScopedProgramFloatEnvironment as_the_workers_compute;
  const std::size_t record_bytes = record_length + 2;
  if (lines_per_block == 0) lines_per_block = std::max<std::size_t>(1, block_bytes / record_bytes);
#if defined(GMIMP_NO_THREADS)
  (void)workers;  // a build without threads makes every block on this thread
#else
  if (workers > 0 && line_count > lines_per_block) {
    return write_blocks_in_parallel(file, workers, line_count, lines_per_block, record_bytes,
                                    make_block);
  }
#endif
  return write_blocks_alone(file, line_count, lines_per_block, record_bytes, make_block);
}

}  // namespace gmimp
