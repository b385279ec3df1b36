// Fuzz target: arbitrary bytes as one or more logs, through the run and the report.
//
// The input is cut into logs at every "~~~\n". The first byte of each log picks its path from a
// small table (paths with and without the role letters), the rest is the log's content. For any
// input these must hold, or the target aborts:
//   - the report has (G - 1) * (F + 3) lines when G >= 2, none otherwise, and every block is a
//     deal line, an empty line, F move lines and an empty line;
//   - every move line is made only of the codes N, C, U, T, NK, CK, P and ?;
//   - the same bytes give the same report twice;
//   - the bytes fed in one piece, byte by byte, or cut at pseudo-random points give the same
//     store (every field and every cell: Store's operator==), whichever path marks the bytes;
//   - that store is the one the rules read plainly give (tests/reference.h);
//   - reading the logs from real files (readLogs, with its large read buffer, and the content
//     placed across the buffer's boundary) gives the same store as feeding the bytes one log
//     after the other, also when the logs are read side by side on 2 to 4 threads.
#include "analysis/byte_classes.h"
#include "analysis/log_file.h"
#include "analysis/log_reader.h"
#include "analysis/run.h"
#include "analysis/side_by_side.h"
#include "reference.h"
#include "report/report.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view logSeparator = "~~~\n";
constexpr std::size_t maxLogs = 24;
// The read buffer size of readLogs: the padded copy puts log content across this boundary.
constexpr std::size_t readBuffer = ruk::readBufferSize;

// Relative to a private folder whose name holds no role letters.
constexpr const char* pathTable[] = {
    "a_CK.log",        "b_NK.log",  "plain.log",        "deck/game1.log",
    "ckNK.log",        "x/y/z.log", "Nk_lower.log",     "with blank/\xc3\xa9t\xc3\xa9 ck.log",
    "back\\slash.log", "NNKK.log",  "c/k/separate.log", "n.k.log",
};
constexpr std::size_t pathCount = sizeof(pathTable) / sizeof(pathTable[0]);

struct Log {
    std::string path;
    std::string_view content;
};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

void require(bool ok, const char* what) {
    if (!ok) {
        fail(what);
    }
}

// The folder for the logs written to disk; removed when the fuzzer exits normally.
class WorkFolder {
public:
    WorkFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("ruk-fuzz-" + std::to_string(static_cast<long>(::getpid())))) {
        std::filesystem::create_directories(path_);
    }
    ~WorkFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

const std::filesystem::path& workFolder() {
    static const WorkFolder folder;
    return folder.path();
}

std::vector<Log> splitLogs(std::string_view data) {
    std::vector<Log> logs;
    std::size_t index = 0;
    while (logs.size() < maxLogs) {
        const std::size_t sep = data.find(logSeparator);
        std::string_view piece = data.substr(0, sep);
        std::size_t pick = 0;
        if (!piece.empty()) {
            pick = static_cast<unsigned char>(piece[0]) % pathCount;
            piece.remove_prefix(1);
        }
        // A numbered folder per log, so that two logs with the same name are different files.
        const std::string path =
            (workFolder() / std::to_string(index++) / pathTable[pick]).string();
        logs.push_back({path, piece});
        if (sep == std::string_view::npos) {
            break;
        }
        data.remove_prefix(sep + logSeparator.size());
    }
    return logs;
}

std::uint64_t hashOf(std::string_view data) {
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : data) {
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return h;
}

enum class Cuts { whole, byteByByte, random };

// Feeds every log as readLogs would, its bytes cut as `cuts` says, from a buffer of their own
// whose edges the sanitizer watches.
ruk::Store feedLogs(const std::vector<Log>& logs, Cuts cuts, std::uint64_t seed) {
    ruk::Store store;
    for (const Log& log : logs) {
        ruk::LogReader reader(store, log.path);
        const auto bytes = std::make_unique<char[]>(log.content.size());
        if (!log.content.empty()) {
            std::memcpy(bytes.get(), log.content.data(), log.content.size());
        }
        std::string_view rest(bytes.get(), log.content.size());
        while (!rest.empty()) {
            std::size_t n = rest.size();
            if (cuts == Cuts::byteByByte) {
                n = 1;
            } else if (cuts == Cuts::random) {
                seed = seed * 6364136223846793005ull + 1442695040888963407ull;
                n = 1 +
                    static_cast<std::size_t>((seed >> 33) % (rest.size() < 64 ? rest.size() : 64));
            }
            if (!reader.feed(rest.substr(0, n))) {
                break;
            }
            rest.remove_prefix(n);
        }
        reader.finish();
    }
    return store;
}

void requireSameStore(const ruk::Store& a, const ruk::Store& b, const char* how) {
    if (!(a == b)) {
        fail(how);
    }
}

bool isMoveLine(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        switch (line[i]) {
        case 'U':
        case 'T':
        case 'P':
        case '?':
            break;
        case 'N':
        case 'C':
            if (i + 1 < line.size() && line[i + 1] == 'K') {
                ++i;
            }
            break;
        default:
            return false;
        }
    }
    return true;
}

void checkReport(const ruk::Store& store, const ruk::Output& report) {
    std::vector<std::string_view> lines;
    std::string_view rest = report;
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        require(end != std::string_view::npos, "report ends without CR LF");
        const std::string_view line = rest.substr(0, end);
        require(line.find_first_of("\r\n") == std::string_view::npos, "line break inside a line");
        lines.push_back(line);
        rest.remove_prefix(end + 2);
    }
    const std::int64_t games = store.gameCount;
    const std::int64_t files = store.fileCount;
    if (games < 2) {
        require(lines.empty(), "report of fewer than two games is not empty");
        return;
    }
    const auto blockSize = static_cast<std::size_t>(files + 3);
    require(lines.size() == static_cast<std::size_t>(games - 1) * blockSize,
            "report line count is not (G - 1) * (F + 3)");
    for (std::size_t block = 0; block < lines.size(); block += blockSize) {
        require(lines[block + 1].empty(), "second line of a block is not empty");
        require(lines[block + blockSize - 1].empty(), "last line of a block is not empty");
        for (std::size_t i = 2; i < blockSize - 1; ++i) {
            require(isMoveLine(lines[block + i]), "move line holds something other than codes");
        }
    }
}

void writeFile(const std::string& path, std::string_view padding, std::string_view content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(padding.data(), static_cast<std::streamsize>(padding.size()));
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    require(static_cast<bool>(out.flush()), "cannot write the temporary log");
}

// readLogs on real files against feeding the same bytes. For one input in eight, one log chosen
// by the seed starts with a long line (one line: cheap to read) so that the read buffer's
// boundary falls inside its content; the others are read as they are, which is faster.
void checkFileReading(const std::vector<Log>& logs, std::uint64_t seed) {
    const std::size_t padded = static_cast<std::size_t>(seed % logs.size());
    const std::size_t into =
        static_cast<std::size_t>((seed >> 16) % (logs[padded].content.size() + 1));
    std::string padding;
    if ((seed >> 40) % 8 == 0) {
        padding.assign(readBuffer - into, 'x');
        padding.back() = '\n';
    }

    std::vector<std::string> paths;
    std::vector<std::string> contents;
    for (std::size_t i = 0; i < logs.size(); ++i) {
        const std::string_view pad = i == padded ? std::string_view(padding) : std::string_view();
        writeFile(logs[i].path, pad, logs[i].content);
        paths.push_back(logs[i].path);
        contents.push_back(std::string(pad) + std::string(logs[i].content));
    }
    ruk::Store fromFiles;
    ruk::readLogs(fromFiles, paths);

    std::vector<Log> fed;
    for (std::size_t i = 0; i < logs.size(); ++i) {
        fed.push_back({logs[i].path, contents[i]});
    }
    const ruk::Store oneAfterTheOther = feedLogs(fed, Cuts::whole, 0);
    requireSameStore(fromFiles, oneAfterTheOther, "readLogs differs from feeding");

    if (logs.size() > 1) {
        ruk::Store sideBySide;
        ruk::readLogsSideBySide(sideBySide, paths, 2 + static_cast<unsigned>((seed >> 8) % 3));
        requireSameStore(sideBySide, oneAfterTheOther, "logs read side by side differ");
    }
}

} // namespace

// The store of the logs read by the rules as they are stated.
void checkTheRules(const std::vector<Log>& logs, const ruk::Store& store) {
    ruk::reference::Analysis a;
    for (const Log& log : logs) {
        ruk::reference::readLog(a, log.path, ruk::reference::linesOf(log.content));
    }
    const std::string difference = ruk::reference::differenceFrom(store, a);
    if (!difference.empty()) {
        std::fprintf(stderr, "differs in %s\n", difference.c_str());
        fail("the store differs from the rules read plainly");
    }
}

// Every path that marks the bytes, cut at pseudo-random points: the same store.
void checkEveryPath(const std::vector<Log>& logs, const ruk::Store& store, std::uint64_t seed) {
    for (const ruk::ByteClassPath& path : ruk::byteClassPaths()) {
        if (path.runsHere()) {
            ruk::useByteClassPath(&path);
            requireSameStore(store, feedLogs(logs, Cuts::random, seed), path.name);
        }
    }
    ruk::useByteClassPath(nullptr);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<Log> logs = splitLogs(bytes);
    const std::uint64_t seed = hashOf(bytes);

    const ruk::Store store = feedLogs(logs, Cuts::whole, 0);
    ruk::Output report;
    ruk::stampafinale(store, report);
    checkReport(store, report);

    // Again from a fresh store, written by two threads, half the blocks each.
    ruk::Output again;
    ruk::detail::stampafinale(feedLogs(logs, Cuts::whole, 0), again, true);
    require(report == again, "the same bytes gave a different report");

    requireSameStore(store, feedLogs(logs, Cuts::byteByByte, 0), "byte-by-byte feeding differs");
    requireSameStore(store, feedLogs(logs, Cuts::random, seed), "feeding in random cuts differs");
    checkTheRules(logs, store);
    checkEveryPath(logs, store, seed);
    checkFileReading(logs, seed);
    return 0;
}
