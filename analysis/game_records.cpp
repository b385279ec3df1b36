#include "analysis/game_records.h"

#include "analysis/fields.h"
#include "analysis/line_splitter.h"
#include "analysis/log_file.h"
#include "analysis/parser.h"
#include "analysis/store.h"
#include "platform/file_io.h"

#include <algorithm>
#include <array>
#include <memory>

namespace ruk {

namespace {

constexpr std::size_t none = ~std::size_t{0};

// Reads the lines of one game, telling each line what its record did.
class GameReader {
public:
    GameReader(GameRecords& out, std::uint64_t firstLine, std::uint64_t maxLines)
        : out_(out), next_(firstLine), maxLines_(maxLines) {
        scratch_.moveTable.beginColumn(0); // where the end record puts the move line
        last_.fill(none);
    }

    // One line of the game.
    void line(std::string_view text, std::uint64_t colonBits) {
        if (ended_) {
            afterEnd_ = true; // a game's end record is its last line
            return;
        }
        if (out_.lines.size() >= maxLines_) {
            full_ = true;
            return;
        }
        RecordLine& line = out_.lines.emplace_back();
        line.number = next_++;
        line.text.assign(text);
        readRecord(scratch_, splitRecord(text, colonBits), Told(*this, line, text));
    }

    bool ended() const noexcept { return ended_; }
    // It has as many lines as it may keep, and there were more.
    bool full() const noexcept { return full_; }
    bool linesAfterEnd() const noexcept { return afterEnd_; }

private:
    // What each record did, into its line.
    class Told : public NothingTold {
    public:
        Told(GameReader& reader, RecordLine& line, std::string_view text) noexcept
            : reader_(reader), line_(line), text_(text) {}

        void role(std::string_view role) noexcept {
            line_.setsRole = true;
            line_.roleAt = static_cast<std::size_t>(role.data() - text_.data());
            line_.roleSize = role.size();
        }
        void turn(std::string_view move, bool decides) {
            line_.did = RecordLine::Did::turn;
            line_.move = reader_.out_.moves++;
            line_.code = move;
            line_.decidesFirstPlayer = decides;
            reader_.out_.moveLine.append(move);
        }
        void deal(DealCell cell, std::string_view card) noexcept {
            line_.did = RecordLine::Did::deal;
            line_.cell = cell;
            line_.cardAt = static_cast<std::size_t>(card.data() - text_.data());
            line_.cardSize = card.size();
            reader_.wrote(cell);
        }
        void gameEnd() noexcept {
            line_.did = RecordLine::Did::gameEnd;
            reader_.wrote(firstPlayerCell); // the game's first player
            reader_.ended_ = true;
        }

    private:
        GameReader& reader_;
        RecordLine& line_;
        std::string_view text_;
    };

    // The line just read wrote `cell`: the line that wrote it before is overwritten.
    void wrote(DealCell cell) noexcept {
        if (last_[cell] != none) {
            out_.lines[last_[cell]].overwritten = true;
        }
        last_[cell] = out_.lines.size() - 1;
    }

    GameRecords& out_;
    std::uint64_t next_; // the number of the next line
    std::uint64_t maxLines_;
    Store scratch_;                   // what the records write, which is not kept
    std::array<std::size_t, 8> last_; // by cell: the line that wrote it last
    bool ended_ = false;
    bool afterEnd_ = false;
    bool full_ = false;
};

// Feeds `wanted` bytes of the log from `offset` on through `lines` to `reader`, as far as the end
// of the log, a byte 26 at the start of a line or the reader's limit; then the last line, if it had
// no line end, unless more bytes follow (`more`) or the reader is full. Returns the bytes read.
std::uint64_t feedFrom(platform::InputFile& file, LineSplitter& lines, std::uint64_t offset,
                       std::uint64_t wanted, bool more, GameReader& reader) {
    const auto onLine = [&reader](std::string_view text, std::uint64_t colonBits) {
        reader.line(text, colonBits);
    };
    file.seek(offset);
    // A game's bytes in one read, when they fit in the run's read buffer.
    const auto size = static_cast<std::size_t>(
        std::clamp<std::uint64_t>(wanted, 1, static_cast<std::uint64_t>(readBufferSize)));
    const auto buffer = std::make_unique_for_overwrite<char[]>(size);
    std::uint64_t got = 0;
    while (got < wanted) {
        const std::size_t n = file.read(
            buffer.get(), static_cast<std::size_t>(std::min<std::uint64_t>(size, wanted - got)));
        if (n == 0) {
            break;
        }
        got += n;
        if (!lines.feed(std::string_view(buffer.get(), n), onLine) || reader.full()) {
            break;
        }
    }
    if (!more && !reader.full()) {
        lines.finish(onLine);
    }
    return got;
}

} // namespace

GameRecords readGameRecords(const LogStarts& log, std::size_t game, RecordsLimit limit) {
    GameRecords out;
    if (!log.regular()) {
        out.state = GameRecords::State::notAFile;
        return out;
    }
    platform::InputFile file(log.path());
    if (!file.regular() || file.knownSize() != log.size() || file.modified() != log.modified()) {
        out.state = GameRecords::State::changed;
        return out;
    }
    const bool closed = game < log.closedGames();
    const GameStart start = log.game(game);
    const GameStart next = closed ? log.game(game + 1) : GameStart(log.size(), log.lines() + 1);

    LineSplitter lines;
    GameReader reader(out, start.line(), limit.lines);
    const std::uint64_t bytes = next.offset() - start.offset();
    const bool more = bytes > limit.bytes;
    const std::uint64_t got =
        feedFrom(file, lines, start.offset(), std::min(bytes, limit.bytes), more, reader);
    file.close();
    out.cut = more || reader.full();
    if (out.cut) {
        return out; // what the rest of its lines did is not known
    }

    // What the run found, found again: else the log changed since.
    const bool same = (closed ? got == bytes && reader.ended() : !reader.ended()) &&
                      !reader.linesAfterEnd() && out.lines.size() == next.line() - start.line() &&
                      (out.moves > 0) == start.hadTurn() &&
                      moveLineCheck(out.moveLine) == start.check();
    if (!same) {
        out = GameRecords{};
        out.state = GameRecords::State::changed;
    }
    return out;
}

} // namespace ruk
