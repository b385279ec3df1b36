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
#include <optional>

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
    bool full_ = false;
};

// Reads the lines of the group of games that holds game `game`: the lines of that game into `out`
// (GameReader), within `limit`; those of the games before and after it passed over by the same
// record rules, each game's end found, its move line checked and whether it had a turn record
// compared with what the run kept, so that the whole group is known to be as the run read it.
class GroupReader {
public:
    GroupReader(GameRecords& out, const LogStarts& log, const GameGroup& group, std::size_t game,
                RecordsLimit limit)
        : out_(out), log_(log), group_(group), game_(game), limit_(limit), at_(group.first) {
        scratch_.moveTable.beginColumn(0);
        if (at_ == game_) {
            begins(group.offset);
        }
    }

    // One line, whose line end ends at byte `end` of the log.
    void line(std::string_view text, std::uint64_t colonBits, std::uint64_t end) {
        ++lines_;
        lineEnd_ = end;
        if (at_ != game_) {
            readRecord(scratch_, splitRecord(text, colonBits), Passed(*this));
            return;
        }
        if (end - gameStart_ > limit_.bytes) {
            cut_ = true; // it does not end within the limit
            return;
        }
        gameReader_->line(text, colonBits);
        if (gameReader_->full()) {
            cut_ = true;
        } else if (gameReader_->ended()) {
            gameDone(out_.moveLine, out_.moves > 0);
        }
    }

    // Whether the limit stopped the reading of the game wanted.
    bool cut() const noexcept { return cut_; }

    // The log has ended after the group's bytes, `read` of them read: whether the group is as the
    // run read it.
    bool same(std::uint64_t read) {
        const std::size_t last = group_.first + group_.games - 1;
        const bool unclosed = last == log_.closedGames();
        if (unclosed && at_ == last) { // the log's last part, which no end record closes
            if (at_ == game_) {
                gameDone(out_.moveLine, out_.moves > 0);
            } else {
                gameDone(scratch_.moveLine, !scratch_.firstMovePending);
            }
        }
        return at_ == last + 1 && turnsSame_ && check_ == group_.check &&
               lines_ == group_.endLine - group_.line &&
               (unclosed || read == group_.endOffset - group_.offset);
    }

private:
    // Tells the reader where each game passed over ends.
    class Passed : public NothingTold {
    public:
        explicit Passed(GroupReader& reader) noexcept : reader_(reader) {}
        void gameEnd() { reader_.passedEnd(); }

    private:
        GroupReader& reader_;
    };

    void passedEnd() {
        gameDone(scratch_.moveLine, !scratch_.firstMovePending);
        if (at_ == game_) {
            begins(lineEnd_); // on the line after this one
        }
    }

    // Game at_ has ended, with the move line `moveLine`, having had a turn record when `hadTurn`.
    void gameDone(std::string_view moveLine, bool hadTurn) {
        if (at_ > group_.first + group_.games - 1) {
            turnsSame_ = false; // an end record the run did not find
            return;
        }
        turnsSame_ = turnsSame_ && hadTurn == log_.hadTurn(at_);
        check_ = groupCheck(check_, moveLineCheck(moveLine));
        ++at_;
    }

    // The game wanted begins, on the line after the lines read so far, at byte `offset`.
    void begins(std::uint64_t offset) {
        gameStart_ = offset;
        gameReader_.emplace(out_, group_.line + lines_, limit_.lines);
    }

    GameRecords& out_;
    const LogStarts& log_;
    const GameGroup& group_;
    std::size_t game_;
    RecordsLimit limit_;
    std::size_t at_; // the game the next line belongs to
    std::optional<GameReader> gameReader_;
    Store scratch_; // what the records of the games passed over write, which is not kept
    std::uint64_t lines_ = 0;
    std::uint64_t gameStart_ = 0;
    std::uint64_t lineEnd_ = 0; // of the line being read
    std::uint32_t check_ = groupCheckStart;
    bool turnsSame_ = true;
    bool cut_ = false;
};

// Feeds `wanted` bytes of the log from `offset` on through `lines` to `reader`, as far as the end
// of the log, a byte 26 at the start of a line or the reader's limit; then the last line, if it had
// no line end, unless more bytes follow (`more`) or the reader is cut. Returns the bytes read.
std::uint64_t feedFrom(platform::InputFile& file, LineSplitter& lines, std::uint64_t offset,
                       std::uint64_t wanted, bool more, GroupReader& reader) {
    std::uint64_t got = 0;
    const char* chunk = nullptr;
    const auto onLine = [&](std::string_view text, std::uint64_t colonBits, const char* next) {
        // Every line but the last one ends at a LF of the chunk being fed.
        const std::uint64_t end = next != nullptr
                                      ? offset + got + static_cast<std::uint64_t>(next - chunk)
                                      : offset + got;
        reader.line(text, colonBits, end);
    };
    file.seek(offset);
    // A group's bytes in one read, when they fit in the run's read buffer.
    const auto size = static_cast<std::size_t>(
        std::clamp<std::uint64_t>(wanted, 1, static_cast<std::uint64_t>(readBufferSize)));
    const auto buffer = std::make_unique_for_overwrite<char[]>(size);
    while (got < wanted) {
        const std::size_t n = file.read(
            buffer.get(), static_cast<std::size_t>(std::min<std::uint64_t>(size, wanted - got)));
        if (n == 0) {
            break;
        }
        chunk = buffer.get();
        const bool goOn = lines.feed(std::string_view(buffer.get(), n), onLine);
        got += n;
        if (!goOn || reader.cut()) {
            break;
        }
    }
    if (!more && !reader.cut()) {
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
    const GameGroup group = log.group(game);
    LineSplitter lines;
    GroupReader reader(out, log, group, game, limit);
    const std::uint64_t bytes = group.endOffset - group.offset;
    // A group of several games is short: read whole, so that all of it is checked.
    const bool more = group.games == 1 && bytes > limit.bytes;
    const std::uint64_t got =
        feedFrom(file, lines, group.offset, more ? limit.bytes : bytes, more, reader);
    file.close();
    out.cut = more || reader.cut();
    if (out.cut) {
        return out; // what the rest of its lines did is not known
    }
    // What the run found, found again: else the log changed since.
    if (!reader.same(got)) {
        out = GameRecords{};
        out.state = GameRecords::State::changed;
    }
    return out;
}

} // namespace ruk
