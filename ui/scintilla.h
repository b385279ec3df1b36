// Scintilla, the text area of both windows, as the code shared by them reaches it: through its
// typed calls (ScintillaCall), which each window points at its own editor with connect(). No GUI
// toolkit here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// In this order: each needs the ones before it.
#include "ScintillaTypes.h"
// clang-format off
#include "ScintillaMessages.h"
#include "ScintillaStructures.h"
#include "ScintillaCall.h"
// clang-format on

namespace ruk::ui {

using Editor = Scintilla::ScintillaCall;
using Scintilla::NotificationData;

// The styles the text and the margin are shown in.
inline constexpr int defaultStyle = static_cast<int>(Scintilla::StylesCommon::Default);
inline constexpr int marginStyle = static_cast<int>(Scintilla::StylesCommon::LineNumber);
inline constexpr int callTipStyle = static_cast<int>(Scintilla::StylesCommon::CallTip);

// Points `editor` at a Scintilla editor through its direct status function and pointer, as
// returned by its messages SCI_GETDIRECTSTATUSFUNCTION and SCI_GETDIRECTPOINTER. Calls then throw
// Scintilla::Failure when the editor reports an error (Status::BadAlloc when out of memory).
void connect(Editor& editor, std::intptr_t statusFunction, std::intptr_t pointer) noexcept;

// The editor's text of `line` without its line end, copied. Throws std::bad_alloc only.
std::string lineText(Editor& editor, std::size_t line);

} // namespace ruk::ui
