// The logs' names as the margin shows them in the room it has: a name that fits is shown whole;
// one that does not first loses what every name of the set shares at its beginning and its end,
// cut at a separator (an ASCII character that is no letter or digit) and marked with "…", so that
// what tells the names apart stays ("…CK_alpha…" for tournament_..._table_CK_alpha_engine_....log
// among names that differ only there);
// what still does not fit is shortened in its middle, around one more "…". No GUI toolkit.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ruk::ui {

// `names` (UTF-8), each shortened so that `fits` holds for it where it can be (a name too long
// even as "…" alone is left at that). Throws std::bad_alloc only.
std::vector<std::string> shortNames(const std::vector<std::string>& names,
                                    const std::function<bool(std::string_view shown)>& fits);

} // namespace ruk::ui
