#include "tools/calfmt/thread_ring.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/calfmt/line_formatter.h"

namespace calfmt::cli {

// Workers take turns to read the next block into a free chunk of a ring
// (reading is quick next to formatting), format it on their own, and this
// thread writes the chunks in input order. The ring bounds the memory. Each
// wait has its own condition, so a change wakes only the thread it concerns.
bool run_ring(LineReader &reader, OrderedWriter &writer, const Renderer &renderer, const BatchOptions &options,
              int jobs) {
    const std::size_t ring = 2 * static_cast<std::size_t>(jobs) + 2;
    std::vector<Chunk> chunks(ring);
    using State = Chunk::State;
    constexpr uint64_t kNotYet = UINT64_MAX;

    std::mutex read_mutex;        // one worker reads at a time
    uint64_t next_seq = 0;        // the chunk the next read fills
    bool read_all = false;
    std::mutex mutex;             // chunk states and what follows
    std::condition_variable freed, finished;
    uint64_t total = kNotYet;     // chunks in the input, once read to its end
    uint64_t wanted = 0;          // the chunk the writer waits for
    bool stop = false;            // the output failed: everyone leaves

    auto worker = [&] {
        LineFormatter lines(renderer, options);
        for (;;) {
            Chunk *c;
            uint64_t seq;
            {
                std::lock_guard reading(read_mutex);
                if (read_all) return;
                seq = next_seq;
                c = &chunks[seq % ring];
                {
                    std::unique_lock lock(mutex);
                    freed.wait(lock, [&] { return stop || c->state == State::free; });
                    if (stop) return;
                }
                if (!reader.fill(*c)) {
                    read_all = true;
                    std::lock_guard lock(mutex);
                    total = seq;
                    finished.notify_one();
                    return;
                }
                next_seq = seq + 1;
                std::lock_guard lock(mutex);
                c->state = State::filled;
            }
            lines.chunk(*c);
            std::lock_guard lock(mutex);
            c->state = State::done;
            if (seq == wanted) finished.notify_one();
        }
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < jobs; ++i) workers.emplace_back(worker);

    bool ok = true;
    for (uint64_t seq = 0;; ++seq) {
        Chunk &c = chunks[seq % ring];
        {
            std::unique_lock lock(mutex);
            wanted = seq;
            finished.wait(lock, [&] { return c.state == State::done || seq >= total; });
            if (c.state != State::done) break;
        }
        ok = writer.write(c, reader.bytes_read());
        {
            std::lock_guard lock(mutex);
            c.state = State::free;
            stop = !ok;
        }
        if (!ok) {
            freed.notify_all();
            break;
        }
        freed.notify_one();
    }
    for (std::thread &t : workers) t.join();
    return ok;
}

}  // namespace calfmt::cli
