// The reading of a log that keeps where its games begin: in a file of its own, so that the line
// loop of the reading that keeps nothing compiles as it did (a second caller of the store's inline
// appends in the same file changes what the compiler inlines into that loop).
#include "analysis/fields.h"
#include "analysis/inlining.h"
#include "analysis/log_reader.h"
#include "analysis/parser.h"

namespace ruk {

// Tells the reader of each end record, with where the line after it begins.
class LogReader::KeepStarts : public NothingTold {
public:
    KeepStarts(LogReader& reader, const char* next) noexcept : reader_(reader), next_(next) {}
    void gameEnd() { reader_.gameClosing(next_); }

private:
    LogReader& reader_;
    const char* next_;
};

bool LogReader::feedKeepingStarts(std::string_view bytes) {
    chunk_ = bytes.data();
    const bool more = lines_.feed(bytes, [this](std::string_view line, std::uint64_t colonBits,
                                                const char* next) RUK_FORCE_INLINE_LAMBDA {
        ++lineCount_;
        readRecord(store_, splitRecord(line, colonBits), KeepStarts(*this, next));
    });
    fed_ += bytes.size();
    return more;
}

void LogReader::gameClosing(const char* next) {
    const std::uint64_t offset =
        next != nullptr ? fed_ + static_cast<std::uint64_t>(next - chunk_) : fed_;
    starts_->gameClosed(!store_.firstMovePending, store_.moveLine, offset, lineCount_ + 1);
}

void LogReader::finishKeepingStarts() {
    lines_.finish([this](std::string_view line, std::uint64_t colonBits, const char* next) {
        ++lineCount_;
        readRecord(store_, splitRecord(line, colonBits), KeepStarts(*this, next));
    });
    starts_->ended(!store_.firstMovePending, store_.moveLine, lineCount_);
}

} // namespace ruk
