// Shared set-up for tests of the launcher's modules: a fresh temporary folder as the current
// directory, a fresh virtual console without a mouse, and a new session (its game list freed
// with it).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos/virtual.h"
#include "launcher/cfgfile.h"
#include "launcher/entry.h"
#include "launcher/mousefnc.h"
#include "launcher/session.h"
#include "launcher/zuxl.h"
#include "tempfolder.h"

namespace launchertest {

namespace fs = std::filesystem;

// Gives the session the arguments args, as the launcher's command line would (exePass and
// exeArgs).
inline void launcherArgs(Session& session, std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>("zuxl")};
    for (std::string& a : args) argv.push_back(a.data());
    buildExePass(session, static_cast<int>(argv.size()), argv.data());
}

// Appends a game record to the session's list (creating the head when needed), linked as the
// scan links it, and returns it.
inline gbfile* addGame(Session& session, std::string_view name) {
    if (session.first == nullptr) session.first = new gbfile{};
    gbfile* last = session.first;
    while (last->next != nullptr) last = last->next;
    gbfile* game = new gbfile{};
    game->gameName = name;
    game->prev = last == session.first ? nullptr : last;
    last->next = game;
    return game;
}

// Writes bytes as they are (no line-end translation), creating folders on the way.
inline void writeFile(const fs::path& path, std::string_view bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// DOS text: every line feed becomes CR LF.
inline std::string crlf(std::string_view text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// The bytes of a file, or "<none>" when it does not exist.
inline std::string readFile(const fs::path& path) {
    if (!fs::exists(path)) return "<none>";
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// In a death test: the launcher's fatal messages go to standard output; this sends them
// where EXPECT_EXIT looks.
inline void stdoutToStderr() {
    ::dup2(2, 1);
}

class LauncherTest : public ::testing::Test {
   protected:
    void SetUp() override {
        dos::virt::reset(false);
        mouse() = Mouse{};
    }
    // A new session in place of the old one (its game list freed), as the launcher's next start
    // has.
    void newSession() {
        std::destroy_at(&session);
        std::construct_at(&session);
    }

   private:
    TempFolder folder_{"zuxl-test"};

   protected:
    // Made after the folder and gone before it, as a launcher's session is within its folder.
    Session session;
};

}  // namespace launchertest
