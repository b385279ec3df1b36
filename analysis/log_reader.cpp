#include "analysis/log_reader.h"

#include "analysis/fields.h"
#include "analysis/inlining.h"
#include "analysis/parser.h"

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

// Fills firstField, kindField, codeField and dataField from a line of text: once per log, from
// its last line, since only the last line's fields are kept.
void setRecord(Store& store, std::string_view line) {
    const Record record = fieldsOf(line);
    store.firstField.assign(record.first);
    store.kindField.assign(record.kind);
    store.codeField.assign(record.code);
    store.dataField.assign(record.data);
}

} // namespace

bool pathNamesRole(std::string_view path) noexcept {
    return containsMarker(path, 'C') || containsMarker(path, 'N');
}

LogReader::LogReader(Store& store, std::string_view path, LogStarts* starts)
    : store_(store), starts_(starts) {
    if (starts_ != nullptr) {
        starts_->begin(path);
    }
    roleFromPath(store_, path);
    store_.gameCount = 0;
    store_.moveLine.clear();
    store_.firstMovePending = true;
    store_.moveTable.beginColumn(static_cast<std::size_t>(store_.fileCount));
}

bool LogReader::feed(std::string_view bytes) {
    if (starts_ != nullptr) {
        return feedKeepingStarts(bytes);
    }
    // The store by reference in the lambda, not through this: one load fewer on every line.
    return lines_.feed(
        bytes, [&store = store_](std::string_view line, std::uint64_t colonBits)
                   RUK_FORCE_INLINE_LAMBDA { readRecord(store, splitRecord(line, colonBits)); });
}

void LogReader::finish() {
    if (starts_ != nullptr) {
        finishKeepingStarts();
    } else {
        lines_.finish([this](std::string_view line, std::uint64_t colonBits) {
            readRecord(store_, splitRecord(line, colonBits));
        });
    }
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
