/*
 * Opens logs into a report and saves text to a file, handing failures back as text in the returned
 * outcome. open and saveAs catch what the reading or writing code throws and call currentErrorText
 * from inside the handler, which picks the wording by the exception's type. Text meant for display
 * goes through shown, while paths used for file access keep their own bytes. The path helpers work
 * on the string or ask the system, and open no file's contents.
 */
#include "app/commands.h"

#include "app/report_text.h"
#include "platform/file_error.h"
#include "platform/file_io.h"

#include <exception>
#include <filesystem>
#include <new>
#include <utility>

namespace ruk::commands {

namespace {

std::string shown(std::string_view bytes) {
    return toShown(bytes).utf8;
}

} // namespace

// On success the run starts gathered through `control` are moved into the outcome; after a stop or
// a failure they are dropped, so the caller's object keeps no partial result. `control` may be
// null, and then there are no starts to hand over.
Outcome open(const std::vector<std::string>& paths, const ReadControl* control) {
    Outcome outcome;
    RunStarts* const starts = control != nullptr ? control->starts : nullptr;
    try {
        outcome.report = reportOf(paths, control);
        outcome.logNames = logNames(paths);
        if (starts != nullptr) {
            outcome.starts = std::move(*starts);
        }
        return outcome;
    } catch (const ReadCancelled&) {
        outcome.report.clear();
        outcome.stopped = true;
    } catch (const FileError& e) {
        outcome.report.clear();
        outcome.logNames.clear();
        outcome.error = currentErrorText();
        outcome.failedLog = e.path();
        outcome.failure = shown(e.what());
    } catch (...) {
        // logNames can still fail after the report was built, so both are cleared: an outcome with
        // an error carries no half result.
        outcome.report.clear();
        outcome.logNames.clear();
        outcome.error = currentErrorText();
    }
    if (starts != nullptr) {
        *starts = {}; // and its memory
    }
    return outcome;
}

std::vector<std::string> logNames(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    names.reserve(paths.size());
    for (const std::string& path : paths) {
#ifdef _WIN32
        // With "C:a.log" the ':' is at 1, so the name starts at 2: "a.log".
        const std::size_t start = path.find_last_of("/\\:") + 1; // npos + 1 == 0
#else
        const std::size_t start = path.find_last_of('/') + 1;
#endif
        names.push_back(toShown(std::string_view(path).substr(start)).utf8);
    }
    return names;
}

std::string fullPath(const std::string& given) {
    // Through char8_t: read as UTF-8 on Windows (a plain string would be read in the ANSI code
    // page there), byte for byte elsewhere. No lexical normalising: where "dl" is a link to
    // another folder, "dl/../x.log" is a file of that other folder's parent, as the system
    // resolves it, not the "x.log" beside "dl". (On Windows, absolute() asks the system, which
    // itself resolves "." and ".." by the letters.)
    try {
        const std::filesystem::path full =
            std::filesystem::absolute(std::u8string(given.begin(), given.end()));
        const std::u8string text = full.u8string();
        return std::string(text.begin(), text.end());
    } catch (const std::bad_alloc&) {
        // Must come before the std::exception handler, which would otherwise take it and hide the
        // lack of memory behind the path as given.
        throw;
    } catch (const std::exception&) {
        return given;
    }
}

// A warning means the bytes were written but copies from an earlier stopped save remain; an error
// means the write threw.
SaveOutcome saveAs(const std::string& path, std::string_view bytes) {
    SaveOutcome outcome;
    try {
        const std::vector<std::string> stopped = platform::writeFileAtomically(path, bytes);
        if (!stopped.empty()) {
            outcome.warning =
                shown("Saved \"" + path + "\", but " + stoppedSavesText(stopped) + ".");
        }
    } catch (...) {
        outcome.error = currentErrorText();
    }
    return outcome;
}

std::string stoppedSavesText(const std::vector<std::string>& copies) {
    // Starts in lower case because saveAs puts it mid-sentence; currentErrorText overwrites the
    // first letter, so the text must go on beginning with "an".
    std::string text = "an earlier save was stopped; the old text is in ";
    for (std::size_t i = 0; i < copies.size(); ++i) {
        text += (i == 0 ? "" : ", ") + copies[i];
    }
    return text;
}

std::string withDefaultExtension(std::string_view path) {
    const std::size_t nameStart = path.find_last_of("/\\:") + 1; // npos + 1 == 0
    const std::string_view name = path.substr(nameStart);
    std::string out(path);
    // Only the name after the last separator is searched for a dot: "a.b/run" gets the extension,
    // "a/run.txt" and "a/" stay as they are.
    if (!name.empty() && name.find('.') == std::string_view::npos &&
        !platform::namesOtherThanFile(out)) {
        out += '.';
        out += defaultExtension;
    }
    return out;
}

std::string boxText(std::string_view text) {
    std::string out(text);
    // Compared unsigned, so that a last byte of 0x80 or more, as in UTF-8 text, counts as above
    // '.' too. "Disk full" gains a full stop; "Disk full." does not.
    if (!out.empty() && static_cast<unsigned char>(out.back()) > '.') {
        out += '.';
    }
    return out;
}

// Call only while an exception is being handled: with none, the rethrow ends the program through
// std::terminate.
std::string currentErrorText() {
    try {
        throw;
    } catch (const FileError& e) {
        return shown(boxText(e.what()) + "\n\n" + e.path());
    } catch (const WriteError& e) {
        std::string text = boxText(e.what());
        if (!e.keptCopy().empty()) {
            text += "\n\nThe old text of " + e.path() + " is kept in " + e.keptCopy() + ".";
        }
        if (!e.stoppedSaveCopies().empty()) {
            std::string stopped = stoppedSavesText(e.stoppedSaveCopies());
            stopped[0] = 'A';
            text += "\n\n" + stopped + ".";
        }
        return shown(text);
    } catch (const std::bad_alloc&) {
        return boxText("Out of memory");
    } catch (const std::exception& e) {
        return shown(boxText(e.what()));
    } catch (...) {
        return boxText("Unknown error");
    }
}

} // namespace ruk::commands
