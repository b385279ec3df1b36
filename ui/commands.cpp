/*
 * Reads logs into a report and writes bytes to a file, with failures of either returned as display
 * text. open and saveAs catch whatever is thrown and call currentErrorText, which rethrows it to
 * sort it by type. An empty string from saveAs means success.
 */
#include "ui/commands.h"

#include "analysis/run.h"
#include "platform/file_error.h"
#include "platform/file_io.h"
#include "ui/report_text.h"

#include <exception>
#include <new>

namespace ruk::commands {

Output reportOf(const std::vector<std::string>& paths) {
    Store store;
    readLogs(store, paths);
    Output report;
    stampafinale(store, report);
    return report;
}

Outcome open(const std::vector<std::string>& paths) {
    Outcome outcome;
    try {
        outcome.report = reportOf(paths);
    } catch (...) {
        outcome.report.clear();
        outcome.report.shrink_to_fit();
        outcome.error = currentErrorText();
    }
    return outcome;
}

std::string saveAs(const std::string& path, std::string_view bytes) {
    try {
        platform::writeFileAtomically(path, bytes);
        return {};
    } catch (...) {
        return currentErrorText();
    }
}

std::string withDefaultExtension(std::string_view path) {
    // Only the last path part counts: "a.b/log" gains the extension, "a/b.log" and "a/" stay as
    // they are.
    const std::size_t nameStart = path.find_last_of("/\\:") + 1; // npos + 1 == 0
    const std::string_view name = path.substr(nameStart);
    std::string out(path);
    if (!name.empty() && name.find('.') == std::string_view::npos) {
        out += '.';
        out += defaultExtension;
    }
    return out;
}

std::string boxText(std::string_view text) {
    std::string out(text);
    // Unsigned, so a final UTF-8 byte of 0x80 or more also gets the full stop; '!' and ')' sort
    // below '.' and get none.
    if (!out.empty() && static_cast<unsigned char>(out.back()) > '.') {
        out += '.';
    }
    return out;
}

namespace {

std::string shown(std::string_view bytes) {
    return toShown(bytes).utf8;
}

} // namespace

std::string currentErrorText() {
    try {
        // Needs an exception being handled; without one, this calls std::terminate.
        throw;
    } catch (const FileError& e) {
        return shown(boxText(e.what()) + "\n\n" + e.path());
    } catch (const WriteError& e) {
        return shown(boxText(e.what()));
    } catch (const std::bad_alloc&) {
        return boxText("Out of memory");
    } catch (const std::exception& e) {
        return shown(boxText(e.what()));
    } catch (...) {
        return boxText("Unknown error");
    }
}

} // namespace ruk::commands
