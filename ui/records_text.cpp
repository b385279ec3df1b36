/*
 * Builds the text that shows one game's records, log after log, together with a list telling what
 * each text line is. addBoxedRecords and shownRecord trace bytes of the report back to records, as
 * the log and line indexes by which recordsText finds the boxed and selected ones.
 */
#include "ui/records_text.h"

#include "app/report_text.h"
#include "ui/texts.h"

namespace ruk::ui {

namespace {

constexpr std::string_view lineEnd = "\r\n";

// Why log part `part` shows no lines, or not all of them; empty when it shows them all.
std::string noteOf(const LogGame& part) {
    // Only one note is given, so the order of the tests decides. An unclosed part without error or
    // lines counts as ended before the game; one with lines can reach the last test.
    if (part.part == LogGame::Part::notReached ||
        (part.part == LogGame::Part::unclosed && part.error.empty() &&
         part.records.state == GameRecords::State::read && part.records.lines.empty())) {
        return std::string(texts::logEndedBefore);
    }
    if (!part.error.empty()) {
        return part.error;
    }
    switch (part.records.state) {
    case GameRecords::State::read:
        break;
    case GameRecords::State::changed:
        return std::string(texts::logChanged);
    case GameRecords::State::notAFile:
        return std::string(texts::notAFile);
    }
    // The count is of the lines kept, and a cut outranks a missing end record.
    if (part.records.cut) {
        return std::string(texts::cutBefore) + std::to_string(part.records.lines.size()) +
               std::string(texts::cutAfter);
    }
    if (part.part == LogGame::Part::unclosed) {
        return std::string(texts::noEndRecord);
    }
    return {};
}

// A place that was not found matches nothing, whatever its indexes hold.
bool same(const RecordAt& a, std::size_t log, std::size_t line) noexcept {
    return a.found() && a.log == log && a.line == line;
}

} // namespace

void addBoxedRecords(const GameSources& game, std::size_t log,
                     std::span<const LineAlignment::Range> boxes, std::vector<RecordAt>& out) {
    for (const LineAlignment::Range& box : boxes) {
        for (std::size_t column = box.from; column < box.to; ++column) {
            const ByteSource byte = game.at(2 + log, column);
            if (byte.kind != ByteSource::Kind::move) {
                continue;
            }
            // A move of two bytes is boxed once.
            if (!out.empty() && same(out.back(), byte.record.log, byte.record.line)) {
                // Only the last record added is compared, which is enough as a move's bytes are
                // neighbours: a box from 4 to 6 over one move adds one record. As `out` is
                // appended to, this also holds across boxes and calls.
                continue;
            }
            out.push_back(byte.record);
        }
    }
}

// A result that is not found means that no record stands behind the byte, as for a first player
// that was not decided.
RecordAt shownRecord(const GameSources& game, const ByteSource& byte) noexcept {
    switch (byte.kind) {
    case ByteSource::Kind::move:
    case ByteSource::Kind::card:
        return byte.record.found() ? byte.record : RecordAt{};
    case ByteSource::Kind::firstPlayer:
        if (game.firstPlayer.how == FirstPlayerSource::How::decided) {
            return {game.firstPlayer.log, game.firstPlayer.line};
        }
        return {};
    case ByteSource::Kind::none:
    case ByteSource::Kind::unknown:
        break;
    }
    return {};
}

std::string RecordsText::marginText(std::size_t line) const {
    // `line` must be a valid index. The number is the record's own, not its row here.
    const Line& shown = lines[line];
    return shown.kind == Kind::record ? std::to_string(shown.number) : std::string();
}

RecordsText recordsText(const GameSources& game, std::span<const std::string> paths,
                        const RecordsMarks& marks) {
    RecordsText out;
    out.game = game.game;
    out.title = std::string(texts::recordsCaption) + std::to_string(game.game);

    // One way of showing for the whole text, as for the report: its bytes when they are all
    // UTF-8, otherwise one character per byte.
    bool utf8 = true;
    // One invalid path or record switches every log to Latin-1, so a two-byte UTF-8 letter
    // elsewhere then shows as two characters. `paths` needs an entry for each log.
    for (std::size_t log = 0; log < game.logs.size() && utf8; ++log) {
        utf8 = isValidUtf8(paths[log]);
        for (const RecordLine& line : game.logs[log].records.lines) {
            utf8 = utf8 && isValidUtf8(line.text);
        }
    }
    const auto add = [&](RecordsText::Line line, std::string_view bytes) {
        // The break goes before each line but the first, so the text has no empty last line and
        // the indexes of out.lines match its rows.
        if (!out.lines.empty()) {
            out.text += lineEnd;
        }
        out.text += utf8 ? std::string(bytes) : latin1ToUtf8(bytes);
        out.lines.push_back(line);
    };

    for (std::size_t log = 0; log < game.logs.size(); ++log) {
        if (log > 0) {
            add({RecordsText::Kind::blank, log}, {});
        }
        add({RecordsText::Kind::heading, log}, paths[log]);
        const LogGame& part = game.logs[log];
        const std::vector<RecordLine>& lines = part.records.lines;
        std::vector<bool> boxed(lines.size());
        for (const RecordAt& at : marks.boxed) {
            // Boxed places that were not found, or lie past the lines kept, are passed over.
            if (at.found() && at.log == log && at.line < lines.size()) {
                boxed[at.line] = true;
            }
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (same(marks.selected, log, i)) {
                // Taken before the add, this is the row the record is about to get: under the
                // first heading, record index 2 gets row 3.
                out.selected = out.lines.size();
            }
            add({RecordsText::Kind::record, log, lines[i].number, boxed[i]}, lines[i].text);
        }
        if (const std::string note = noteOf(part); !note.empty()) {
            add({RecordsText::Kind::note, log}, note);
        }
    }
    return out;
}

} // namespace ruk::ui
