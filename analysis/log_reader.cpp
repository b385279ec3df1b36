#include "analysis/log_reader.h"

#include "analysis/fields.h"
#include "analysis/inlining.h"
#include "analysis/record.h"
#include "analysis/stretch_reader.h"

#include <exception>

namespace ruk {

namespace {

bool containsMarker(std::string_view path, char first) noexcept {
    // Case-insensitive for a to z only, as upper-casing the path would be.
    const char lower = static_cast<char>(first - 'A' + 'a');
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        if ((path[i] == first || path[i] == lower) && (path[i + 1] == 'K' || path[i + 1] == 'k')) {
            return true;
        }
    }
    return false;
}

void roleFromPath(Store& store, std::string_view path) {
    if (containsMarker(path, 'C')) {
        store.logRole = "CK";
    }
    if (containsMarker(path, 'N')) {
        store.logRole = "NK";
    }
    if (store.logRole.empty()) {
        store.logRole = "CK";
    }
}

// One line of text (line end already removed), with the colons among its first 64 bytes. The
// fields are not stored: only the last line's are kept, and setRecord fills them once per log
// instead of per line. Forced inline into the line loop (see inlining.h), with the plain reading
// of an unusual line out of it.
RUK_FORCE_INLINE void processLine(Store& store, std::string_view line, std::uint64_t colonBits) {
    if (!readUsualRecord(store, line, colonBits)) {
        readRecord(store, line);
    }
}

// Fills firstField, kindField, codeField and dataField from a line of text.
void setRecord(Store& store, std::string_view line) {
    std::string_view source = trim(line);
    store.firstField.assign(GetField(source));
    store.kindField.assign(GetField(source));
    store.codeField.assign(GetField(source));
    store.dataField.assign(GetField(source));
}

// After a failure while feeding: the state held apart put back as far as it goes.
void putAfterFailure(Store& store, detail::HeldState& state) noexcept {
    try {
        detail::putState(store, state);
    } catch (const std::exception&) {
        // The log has failed already; the cards that find no room go with it.
    }
}

} // namespace

bool pathNamesRole(std::string_view path) noexcept {
    return containsMarker(path, 'C') || containsMarker(path, 'N');
}

LogReader::LogReader(Store& store, std::string_view path) : store_(store) {
    roleFromPath(store_, path);
    store_.gameCount = 0;
    store_.moveLine.clear();
    store_.firstMovePending = true;
    store_.moveTable.beginColumn(static_cast<std::size_t>(store_.fileCount));
}

bool LogReader::feed(std::string_view bytes) {
    // The part of the store that the usual records change is held apart while stretches of lines
    // that all end alike are read (taken from the store before the first of them, put back
    // before any line read one by one and at the end of the chunk): a log whose lines end in
    // mixed ways, read one by one, does not take it for each line.
    detail::HeldState state;
    bool held = false;
    bool inStretch = false;
    const auto putBack = [this, &state, &held] {
        if (held) {
            held = false;
            detail::putState(store_, state);
        }
    };
    bool more;
    try {
        more = lines_.feed(
            bytes,
            [this, &state, &inStretch, &putBack](std::string_view line, std::uint64_t colonBits)
                RUK_FORCE_INLINE_LAMBDA {
                    if (!inStretch) {
                        putBack();
                        processLine(store_, line, colonBits);
                        return;
                    }
                    // A line that a stretch hands back: read with the store as it stands then.
                    detail::putState(store_, state);
                    processLine(store_, line, colonBits);
                    state = detail::takeState(store_);
                },
            [this, &state, &held, &inStretch](const LineStretch& lines, auto&& oddEnd) {
                if (!held) {
                    state = detail::takeState(store_);
                    held = true;
                }
                inStretch = true;
                const std::size_t stop = readStretch(store_, state, lines, oddEnd);
                inStretch = false;
                return stop;
            });
    } catch (...) {
        if (held) {
            putAfterFailure(store_, state);
        }
        throw;
    }
    putBack();
    return more;
}

void LogReader::finish() {
    lines_.finish([this](std::string_view line, std::uint64_t colonBits) {
        processLine(store_, line, colonBits);
    });
    close();
    ++store_.fileCount;
}

void LogReader::abandon() {
    close();
}

void LogReader::close() {
    if (closed_) {
        return;
    }
    closed_ = true;
    store_.moveTable.endColumn(static_cast<std::size_t>(store_.fileCount));
    if (lines_.handedOut()) {
        setRecord(store_, lines_.lastLine());
    }
}

} // namespace ruk
