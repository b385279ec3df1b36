// The least that ruk-report must do for one log of end records, as a yardstick for run_bench.sh:
// read the log in the same 64 KiB pieces and count its lines as `wc -l` does, write the store's
// bytes for each game as the lines come (6 a game: the end of the game's move line and its
// deal row's first player), then fill a buffer of the report's size once, in two halves at once
// when THREADS is 2 or more (as ruk-report writes a large report), and write it to standard output
// in one call. It holds the memory that ruk-report holds, and does none of the parsing and
// formatting.
//
// Usage: least-work LOG REPORT_BYTES THREADS [STORE_BYTES_PER_GAME]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

constexpr std::size_t pieceBytes = 64 * 1024; // as ruk-report reads

// The LFs among `size` bytes, counted as fast as `wc -l` counts them: a loop that the compiler
// makes into vector compares, in blocks whose byte counters cannot overflow.
static std::size_t lineEnds(const char* bytes, std::size_t size) {
    std::size_t total = 0;
    while (size > 0) {
        const std::size_t block = size < 255 * 64 ? size : 255 * 64;
        unsigned char counts[64] = {};
        std::size_t i = 0;
        for (; i + 64 <= block; i += 64) {
            for (std::size_t j = 0; j < 64; ++j) {
                counts[j] = static_cast<unsigned char>(counts[j] + (bytes[i + j] == '\n'));
            }
        }
        for (; i < block; ++i) {
            total += bytes[i] == '\n';
        }
        for (const unsigned char c : counts) {
            total += c;
        }
        bytes += block;
        size -= block;
    }
    return total;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: least-work LOG REPORT_BYTES THREADS [STORE_BYTES_PER_GAME]\n");
        return 2;
    }
    const std::size_t reportBytes = std::strtoull(argv[2], nullptr, 10);
    const bool twoThreads = std::atoi(argv[3]) > 1;
    const std::size_t storePerGame = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 6;

    const int fd = open(argv[1], O_RDONLY);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    // Every line of an end-record log is a game, of at least two bytes. Untouched until written,
    // as the store's memory is.
    const std::size_t capacity = static_cast<std::size_t>(status.st_size) / 2 * storePerGame;
    const std::unique_ptr<char[]> store(new char[capacity + 1]);
    const auto piece = std::make_unique_for_overwrite<char[]>(pieceBytes);
    std::size_t games = 0;
    std::size_t stored = 0;
    for (;;) {
        const ssize_t n = read(fd, piece.get(), pieceBytes);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            std::perror(argv[1]);
            return 1;
        }
        if (n == 0) {
            break;
        }
        games += lineEnds(piece.get(), static_cast<std::size_t>(n));
        if (games * storePerGame > capacity) {
            std::fprintf(stderr, "%s: not a log of end records\n", argv[1]);
            return 1;
        }
        std::memset(store.get() + stored, 1, games * storePerGame - stored);
        stored = games * storePerGame;
    }
    close(fd);

    const std::unique_ptr<char[]> report(new char[reportBytes + 1]);
    const std::size_t half = reportBytes / 2;
    if (twoThreads) {
        std::thread second([&] { std::memset(report.get() + half, 'x', reportBytes - half); });
        std::memset(report.get(), 'x', half);
        second.join();
    } else {
        std::memset(report.get(), 'x', reportBytes);
    }
    for (std::size_t done = 0; done < reportBytes;) {
        const ssize_t n = write(1, report.get() + done, reportBytes - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            std::perror("write");
            return 1;
        }
        done += static_cast<std::size_t>(n);
    }
    // Read back, so that no store is left out as unused.
    return store[stored / 2] == 1 || stored == 0 ? 0 : 1;
}
