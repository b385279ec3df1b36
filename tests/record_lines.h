// Lines of records for the tests of the ways a record is read: the usual records, and lines that
// differ from them a little in every way that the fast forms of the rules must notice.
#pragma once

#include <string>
#include <vector>

namespace ruk::testing {

// Lines from pieces: the usual records, and every way in which a line may differ from them a
// little (blanks, a third colon missing, a code or a kind of another size, a view name with
// something after it, a card followed by ':', colons on either side of the 61st and the 64th
// byte, lines longer than 64 bytes).
inline std::vector<std::string> recordLines() {
    const std::string firsts[] = {
        "12", " 7 ", "", std::string(54, '0'), std::string(57, '0'), std::string(60, '0')};
    const std::string kinds[] = {"EV", "X", "TF", " TF", "TFX", ""};
    const std::string codes[] = {"GC", "PM", "RM", "PP", "RP",  "GE", "G ",
                                 "GM", "GP", "XX", "G",  "GCC", " GC"};
    const std::string data[] = {"",
                                "2S;upCardView",
                                "10C;downNumberCardView",
                                "0;colorCardView;1;8",
                                "1;downColorCardView;0;8",
                                "3;targetCardView;",
                                "2;numberCardView:9",
                                "AB;numberCardView ",
                                "2S;upCardViewX",
                                "10C;downNumberCardVieW",
                                "2S;upCardVeew",
                                "0;colorCardVlew;1;8",
                                "1;downColorCardViex;0;8",
                                "2S;upCardVie",
                                "2S: upCardView",
                                "2S;;upCardView",
                                "2S:upCardView",
                                "LONGCARD;targetCardView",
                                "2S; upCardView",
                                "2S",
                                ";upCardView",
                                "2S;upCardView;x:y",
                                "2S;" + std::string(40, 'x') + ";upCardView"};
    std::vector<std::string> out;
    for (const std::string& first : firsts) {
        for (const std::string& kind : kinds) {
            for (const std::string& code : codes) {
                for (const std::string& d : data) {
                    out.push_back(first + ":" + kind + ":" + code + ":" + d);
                }
                out.push_back(first + ":" + kind + ":" + code);
            }
        }
        out.push_back(first);
        out.push_back(first + ":EV");
    }
    return out;
}

} // namespace ruk::testing
