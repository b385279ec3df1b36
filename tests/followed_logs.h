// Two logs that a window follows as they grow, made from the example match: followed_CK.log and
// followed_NK.log, three closed games each, the NK player's third going astray. Their report shows
// two games, which agree (a log's last game is shown once the next one has started); one more game
// written to both shows the third, which disagrees. For the windows' tests.
#pragma once

#include "temp_dir.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace ruk::testing {

// The first `games` games of the log `text`, each closed by its end record: the log as far as the
// program writing it has got.
inline std::string firstGames(const std::string& text, int games) {
    std::size_t end = 0;
    for (int game = 0; game < games; ++game) {
        end = text.find('\n', text.find(":GE:", end)) + 1;
    }
    return text.substr(0, end);
}

// Game `game` (from 1) of the log `text`, from the line after the end of the one before.
inline std::string gameOf(const std::string& text, int game) {
    const std::size_t start = firstGames(text, game - 1).size();
    return text.substr(start, firstGames(text, game).size() - start);
}

// Writes `bytes` at the end of the file at `path`, as a program that logs as it plays does.
inline void append(const std::string& path, const std::string& bytes) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::app);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class FollowedLogs {
public:
    // Written into `dir`, from the examples of the source tree at `source`.
    FollowedLogs(const TempDir& dir, const std::filesystem::path& source)
        : ckText_(readFile(source / "examples" / "match42_CK.log")),
          nkText_(readFile(source / "examples" / "match42_NK.log")),
          ck(dir.write("followed_CK.log", firstGames(ckText_, 3))),
          nk(dir.write(
              "followed_NK.log",
              firstGames(nkText_, 2) +
                  gameOf(readFile(source / "tests" / "golden" / "match42_replay_NK.log"), 3))) {}

    // One more game at the end of the NK player's log, and of the CK player's.
    void growNK() const { append(nk, gameOf(nkText_, 1)); }
    void grow() const {
        append(ck, gameOf(ckText_, 1));
        growNK();
    }

private:
    std::string ckText_;
    std::string nkText_;

public:
    const std::string ck;
    const std::string nk;
};

} // namespace ruk::testing
